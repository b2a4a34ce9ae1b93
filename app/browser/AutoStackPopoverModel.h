#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/stacks/AutoStackProposal.h"
#include "Kestrum/stacks/AutoStackScope.h"
#include "app/browser/AutoStackMode.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <vector>

namespace vantrel {

class TabContext;

// The tab's side of automatic stacking: its three settings and the two
// conditions a proposal needs.
struct AutoStackSettings {
    double timeGap = 2;
    qint64 minimumSize = 2;
    bool clearsExistingStacks = false;
    // The tab is sorted by capture date ("Date Taken").
    bool isSortedByCaptureDate = true;
    bool allowsStacking = true;

    static AutoStackSettings of(const TabContext& tab);
    friend bool operator==(const AutoStackSettings&, const AutoStackSettings&) = default;
};

// What the auto-stack popover decides from its mode, the tab's settings, the
// last proposal and its two running flags.
struct AutoStackPopoverModel {
    Q_DECLARE_TR_FUNCTIONS(AutoStackPopoverModel)

public:
    static constexpr qint64 minimumStackSizeLowerBound = 2;
    static constexpr qint64 minimumStackSizeUpperBound = 10;

    AutoStackMode mode = AutoStackMode::global();
    AutoStackSettings settings;
    kestrum::AutoStackProposal proposal;
    bool isPreviewing = false;
    bool isApplying = false;

    // Stacking is allowed, sorted by capture date, and in selected mode at
    // least two refs: a proposal can be asked for (given a session).
    bool canPreview() const;
    bool canCreateStacks() const;
    // Changes exactly when one of the settings, the sort condition, the
    // mode's ref count or the stacking condition changes.
    QString previewTaskKey() const;

    // "Auto stacking requires sorting by Date Taken" is shown.
    bool showsSortNotice() const { return !settings.isSortedByCaptureDate; }
    // "Select 2 or more photos to use selected mode" is shown.
    bool showsSelectionNotice() const { return mode.isSelected() && mode.refCount() < 2; }
    QString createButtonTitle() const;
    // The preview box below "Preview": one line without groups, else the
    // stack count and the photo count.
    QStringList previewLines() const;
    // "2 photos" for the minimum size, and its caption.
    QString minimumSizeLabel() const;
    QString minimumSizeCaption() const;

    // The refs, in the order of `items`, of the items in the mode's scope
    // (selected: its refs; otherwise every item) whose details are not
    // complete.
    std::vector<kestrum::CullableRef> missingDetailRefs(const std::vector<kestrum::SessionCullable>& items) const;
    kestrum::AutoStackScope scope() const;
    // The refs, in the order of `items`, of the items that creating
    // `proposal` unstacks first: those in the clearing scope (selected: its
    // refs; surrounding: the proposal's refs; global: every item) whose
    // loaded metadata carries a stack identifier.
    std::vector<kestrum::CullableRef> stackedRefsToClear(const std::vector<kestrum::SessionCullable>& items,
                                                         const kestrum::AutoStackProposal& applied) const;

    // A new random identifier for one created stack.
    static QString makeStackID();
};

} // namespace vantrel
