#pragma once

#include "Kestrum/model/ColorLabel.h"
#include "Kestrum/sessionmodel/SessionCullable.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vantrel {

class TabContext;

// Which commands the menus and keys offer for the current items, and the
// selecting of a tab's items by what they show. Keeps no state; every
// question comes with a context describing the current tab and full view.
class CullingSelectionCoordinator {
public:
    // What the user is looking at when a selection command runs.
    struct Context {
        std::shared_ptr<TabContext> tab;
        bool isFullViewPresented = false;
        std::optional<kestrum::SessionCullable> fullViewFocusedSnapshot;
    };

    // A criterion for selecting by displayed state; `colorLabel` with `none`
    // selects unlabelled items; a date range includes its lower bound and
    // excludes its upper one.
    struct DisplayedSelection {
        enum class Kind {
            colorLabel,
            rating,
            captureDateRange,
            flagged,
            favorited,
            rejected,
            cropped,
            rotated,
            hasGPS,
            raw
        };
        Kind kind = Kind::rating;
        kestrum::ColorLabel colorLabel = kestrum::ColorLabel::none;
        int rating = 0;
        QDateTime rangeStart;
        QDateTime rangeEnd;

        static DisplayedSelection ofRating(int rating)
        {
            return {Kind::rating, kestrum::ColorLabel::none, rating, {}, {}};
        }
        // No label selects unlabelled items, as `none` does.
        static DisplayedSelection ofColorLabel(std::optional<kestrum::ColorLabel> label)
        {
            return {Kind::colorLabel, label.value_or(kestrum::ColorLabel::none), 0, {}, {}};
        }
        static DisplayedSelection ofCaptureDateRange(QDateTime lower, QDateTime upper)
        {
            return {Kind::captureDateRange, kestrum::ColorLabel::none, 0, std::move(lower), std::move(upper)};
        }
        static DisplayedSelection of(Kind kind) { return {kind, kestrum::ColorLabel::none, 0, {}, {}}; }

        // Whether an item shows this state; an item without metadata has
        // rating 0 and no label, and is neither flagged nor favourite.
        bool matches(const kestrum::SessionCullable& item) const;

        friend bool operator==(const DisplayedSelection&, const DisplayedSelection&) = default;
    };

    // Which culling and stack commands apply to the current items; the
    // default value offers nothing.
    struct MenuState {
        bool hasSelection = false;
        bool canWriteMetadata = false;
        bool canSetFinderTag = false;
        bool canFlag = false;
        bool canUnflag = false;
        bool canLock = false;
        bool canUnlock = false;
        bool canCreateStack = false;
        bool canToggleStackExpansion = false;
        bool hasCollapsedStacks = false;
        bool hasExpandedStacks = false;
        bool canSetStackHero = false;
        int stackedCount = 0;
        int selectedStackCount = 0;
        bool hasStacks = false;

        friend bool operator==(const MenuState&, const MenuState&) = default;
    };

    virtual ~CullingSelectionCoordinator();

    // The current items. No tab: none; full view shown: its focused item
    // alone (none without one); otherwise the tab's selected items in
    // display order.
    static std::vector<kestrum::SessionCullable> targets(const Context& context);

    static bool matches(const DisplayedSelection& criterion, const kestrum::SessionCullable& item)
    {
        return criterion.matches(item);
    }
    // Selects every shown cell of the tab that matches, anchored at the
    // first; no match clears the selection. Nothing without a tab. With RAW
    // and non-RAW shown apart, `raw` picks only the RAW cells.
    virtual void selectMatching(const DisplayedSelection& criterion, const std::shared_ptr<TabContext>& tab);

    virtual MenuState menuState(const Context& context) const;

    // The current items that belong to a stack, in order; their stack ids.
    static std::vector<kestrum::SessionCullable> stackedTargetSnapshots(const Context& context);
    virtual QSet<QString> stackIdentifiers(const Context& context) const;
    // Exactly one current item, in a stack, and not its first.
    static bool canSetStackHero(const Context& context);
};

} // namespace vantrel
