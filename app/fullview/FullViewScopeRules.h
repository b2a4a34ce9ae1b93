#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/stacks/StackDisplayItem.h"
#include "Kestrum/stacks/StackIndex.h"
#include "app/fullview/FullViewNavigationGroup.h"
#include "app/tabs/BrowserViewMode.h"
#include "app/tabs/GridGroupingKey.h"

#include <QSet>
#include <QString>

#include <unordered_map>
#include <vector>

namespace vantrel {

// Which items the full view pages through and which groups it can jump
// between, computed from what a tab publishes. Pure: the tab gathers the
// inputs, these functions decide.
class FullViewScopeRules {
public:
    FullViewScopeRules() = delete;

    struct OrderedRefsInput {
        // The published snapshot: its refs (a ref shown twice appears twice)
        // and its display items.
        std::vector<kestrum::CullableRef> publishedRefs;
        std::vector<kestrum::StackDisplayItem> publishedDisplayItems;
        // The store's projected items, in custom order when it is active.
        std::vector<kestrum::SessionCullable> orderedProjectedItems;
        kestrum::StackIndex sourceStackIndex;
        bool showsSeparateRepresentations = false;
        // The refs of the store's selected items, once each.
        std::vector<kestrum::CullableRef> selectedRefs;
        kestrum::CullableRef focusedRef;
        // Previews that hide what they do not match.
        bool filterPresetShowsMatchesOnly = false;
        QSet<QString> filterPresetMatchedRefs;
        bool clientSelectionShowsMatchesOnly = false;
        QSet<QString> clientSelectionMatchedRefs;
    };

    // The items the full view pages through, in display order: everything
    // the grid shows (members of collapsed stacks included), narrowed to the
    // selection plus the focused item when two or more items are selected.
    static std::vector<kestrum::CullableRef> orderedRefs(const OrderedRefsInput& input);

    // A section of the published snapshot.
    struct Section {
        QString id;
        QString title;
        std::vector<kestrum::CullableRef> itemRefs;
    };

    struct NavigationGroupsInput {
        BrowserViewMode viewMode = BrowserViewMode::grid;
        GridGroupingKey groupingKey = GridGroupingKey::none;
        bool hasVisualSimilarityResult = false;
        std::vector<kestrum::CullableRef> orderedRefs;
        std::unordered_map<kestrum::CullableRef, QString> stackIDByRef;
        std::vector<Section> sections;
    };

    // One group per grid section that keeps members among the ordered refs;
    // none in list view, without grouping, or while a similarity grouping
    // has no result yet. Grouped by stack, a section takes every member of
    // the stack its first item belongs to.
    static std::vector<FullViewNavigationGroup> navigationGroups(const NavigationGroupsInput& input);
};

} // namespace vantrel
