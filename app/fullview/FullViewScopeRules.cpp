#include "app/fullview/FullViewScopeRules.h"

#include <unordered_set>

namespace vantrel {

namespace {

// `list` restricted to `allowed`, in list order.
std::vector<kestrum::CullableRef> restrictedScopeRefs(const std::vector<kestrum::CullableRef>& list,
                                                      const std::unordered_set<kestrum::CullableRef>& allowed)
{
    std::vector<kestrum::CullableRef> result;
    for (const kestrum::CullableRef& ref : list) {
        if (allowed.contains(ref))
            result.push_back(ref);
    }
    return result;
}

} // namespace

std::vector<kestrum::CullableRef> FullViewScopeRules::orderedRefs(const OrderedRefsInput& input)
{
    const std::unordered_set<kestrum::CullableRef> selected(input.selectedRefs.begin(), input.selectedRefs.end());

    if (input.sourceStackIndex.stacksByID.isEmpty() || input.showsSeparateRepresentations) {
        std::vector<kestrum::CullableRef> list;
        std::unordered_set<kestrum::CullableRef> seen;
        for (const kestrum::CullableRef& ref : input.publishedRefs) {
            if (seen.insert(ref).second)
                list.push_back(ref);
        }
        if (selected.size() < 2)
            return list;
        std::unordered_set<kestrum::CullableRef> allowed = selected;
        allowed.insert(input.focusedRef);
        return restrictedScopeRefs(list, allowed);
    }

    std::unordered_set<kestrum::CullableRef> displayedRefs;
    QSet<QString> displayedStackIDs;
    for (const kestrum::StackDisplayItem& item : input.publishedDisplayItems) {
        displayedRefs.insert(item.snapshot.cullable.ref);
        if (item.stack)
            displayedStackIDs.insert(item.stack->id);
    }

    std::vector<kestrum::CullableRef> list;
    for (const kestrum::SessionCullable& item : input.orderedProjectedItems) {
        const kestrum::CullableRef& ref = item.cullable.ref;
        if (input.filterPresetShowsMatchesOnly && !input.filterPresetMatchedRefs.contains(ref.rawValue))
            continue;
        if (input.clientSelectionShowsMatchesOnly && !input.clientSelectionMatchedRefs.contains(ref.rawValue))
            continue;
        if (displayedRefs.contains(ref)) {
            list.push_back(ref);
            continue;
        }
        const auto stackID = input.sourceStackIndex.stackIDByRef.find(ref);
        if (stackID != input.sourceStackIndex.stackIDByRef.end() && displayedStackIDs.contains(stackID->second))
            list.push_back(ref);
    }
    if (selected.size() < 2)
        return list;

    const std::unordered_set<kestrum::CullableRef> listed(list.begin(), list.end());
    std::unordered_set<kestrum::CullableRef> allowed = selected;
    for (const kestrum::CullableRef& ref : input.selectedRefs) {
        const auto stack = input.sourceStackIndex.stack(ref);
        if (!stack)
            continue;
        for (const kestrum::CullableRef& member : stack->memberRefs) {
            if (listed.contains(member)) {
                allowed.insert(member);
                break;
            }
        }
    }
    allowed.insert(input.focusedRef);
    return restrictedScopeRefs(list, allowed);
}

std::vector<FullViewNavigationGroup> FullViewScopeRules::navigationGroups(const NavigationGroupsInput& input)
{
    if (input.viewMode != BrowserViewMode::grid || input.groupingKey == GridGroupingKey::none)
        return {};
    if (input.groupingKey == GridGroupingKey::visualSimilarity && !input.hasVisualSimilarityResult)
        return {};

    // The ordered refs by stack id, in list order.
    QHash<QString, std::vector<kestrum::CullableRef>> refsByStackID;
    for (const kestrum::CullableRef& ref : input.orderedRefs) {
        const auto stackID = input.stackIDByRef.find(ref);
        if (stackID != input.stackIDByRef.end())
            refsByStackID[stackID->second].push_back(ref);
    }
    const std::unordered_set<kestrum::CullableRef> ordered(input.orderedRefs.begin(), input.orderedRefs.end());

    std::vector<FullViewNavigationGroup> groups;
    for (const Section& section : input.sections) {
        const std::vector<kestrum::CullableRef>* members = &section.itemRefs;
        if (input.groupingKey == GridGroupingKey::stack && !section.itemRefs.empty()) {
            const auto stackID = input.stackIDByRef.find(section.itemRefs.front());
            if (stackID != input.stackIDByRef.end()) {
                const auto stackRefs = refsByStackID.constFind(stackID->second);
                if (stackRefs != refsByStackID.constEnd())
                    members = &*stackRefs;
            }
        }
        FullViewNavigationGroup group{section.id, section.title, {}};
        std::unordered_set<kestrum::CullableRef> seen;
        for (const kestrum::CullableRef& ref : *members) {
            if (ordered.contains(ref) && seen.insert(ref).second)
                group.memberRefs.push_back(ref);
        }
        if (!group.memberRefs.empty())
            groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace vantrel
