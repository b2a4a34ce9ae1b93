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

// Selection commands over the current targets.
class CullingSelectionCoordinator {
public:
    // What the user is looking at when a selection command runs.
    struct Context {
        std::shared_ptr<TabContext> tab;
        bool isFullViewPresented = false;
        std::optional<kestrum::SessionCullable> fullViewFocusedSnapshot;
    };

    // A criterion for selecting by displayed state; `colorLabel` without a
    // label selects unlabelled items; `captureDateRange` matches capture
    // dates from rangeStart up to, not including, rangeEnd.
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
        std::optional<kestrum::ColorLabel> colorLabel;
        int rating = 0;
        QDateTime rangeStart;
        QDateTime rangeEnd;

        static DisplayedSelection ofRating(int rating) { return {Kind::rating, std::nullopt, rating, {}, {}}; }
        static DisplayedSelection ofColorLabel(std::optional<kestrum::ColorLabel> label)
        {
            return {Kind::colorLabel, label, 0, {}, {}};
        }
        static DisplayedSelection of(Kind kind) { return {kind, std::nullopt, 0, {}, {}}; }
        friend bool operator==(const DisplayedSelection&, const DisplayedSelection&) = default;
    };

    virtual ~CullingSelectionCoordinator();

    // No tab: none; full view shown: its focused item alone (none without
    // one); otherwise the tab's selected items in display order.
    static std::vector<kestrum::SessionCullable> targets(const Context& context);

    // Whether a shown item matches; an item without metadata has rating 0
    // and no label.
    static bool matches(const DisplayedSelection& criterion, const kestrum::SessionCullable& item);
    // Selects every shown item of the tab that matches; nothing without a tab.
    virtual void selectMatching(const DisplayedSelection& criterion, const std::shared_ptr<TabContext>& tab);
    // The stack identifiers of the context's targets.
    virtual QSet<QString> stackIdentifiers(const Context& context) const;
};

} // namespace vantrel
