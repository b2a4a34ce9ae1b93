#include "Kestrum/stacks/StackDisplayProjector.h"

#include <QHash>

#include <unordered_map>

namespace kestrum {

namespace {

// A member of a stack that the display list shows, with its place in the
// stack's member list.
struct VisibleStackMember {
    const SessionCullable* item;
    std::int64_t place;
};

// The displayed members of `stack` in stack order, each with the first
// place of its reference in `memberRefs`.
std::vector<VisibleStackMember>
visibleStackMembers(const CullableStack& stack,
                    const std::unordered_map<CullableRef, const SessionCullable*>& displayedByRef)
{
    std::vector<VisibleStackMember> visible;
    std::unordered_map<CullableRef, std::int64_t> firstPlaces;
    for (std::size_t i = 0; i < stack.memberRefs.size(); ++i) {
        const auto& ref = stack.memberRefs[i];
        const auto place = firstPlaces.try_emplace(ref, static_cast<std::int64_t>(i)).first->second;
        if (const auto shown = displayedByRef.find(ref); shown != displayedByRef.end())
            visible.push_back(VisibleStackMember{shown->second, place});
    }
    return visible;
}

StackDisplayItem plainStackDisplayRow(const SessionCullable& item)
{
    return StackDisplayItem{item, std::nullopt, false, false, std::nullopt, 0};
}

} // namespace

StackDisplayProjection StackDisplayProjector::project(const std::vector<SessionCullable>& displayItems,
                                                      std::unordered_set<CullableRef> missingDetails,
                                                      const std::vector<SessionCullable>& indexItems,
                                                      const StackDisplayState& state)
{
    StackDisplayProjection projection{{}, StackIndex(indexItems), std::move(missingDetails)};
    const StackIndex& index = projection.stackIndex;

    // The stack of each displayed item, looked up once; only members of a
    // stack are indexed by ref (the only refs a stack asks for).
    using StackIDPosition = std::unordered_map<CullableRef, QString>::const_iterator;
    std::vector<StackIDPosition> stackIDs;
    stackIDs.reserve(displayItems.size());
    std::unordered_map<CullableRef, const SessionCullable*> displayedByRef;
    for (const auto& item : displayItems) {
        const auto stackID = index.stackIDByRef.find(item.cullable.ref);
        stackIDs.push_back(stackID);
        if (stackID != index.stackIDByRef.end())
            displayedByRef.try_emplace(item.cullable.ref, &item);
    }

    // Each stack's visible members are worked out once, on its first row.
    QHash<QString, std::vector<VisibleStackMember>> visibleByStackID;
    QSet<QString> emittedStackIDs;
    auto& rows = projection.items;
    rows.reserve(displayItems.size());

    for (std::size_t position = 0; position < displayItems.size(); ++position) {
        const auto& item = displayItems[position];
        const auto& ref = item.cullable.ref;
        if (!item.details) {
            projection.missingDetailsForAccurateEvaluation.insert(ref);
            rows.push_back(plainStackDisplayRow(item));
            continue;
        }
        const auto stackID = stackIDs[position];
        const auto stack =
            stackID == index.stackIDByRef.end() ? index.stacksByID.cend() : index.stacksByID.constFind(stackID->second);
        if (stack == index.stacksByID.cend()) {
            rows.push_back(plainStackDisplayRow(item));
            continue;
        }
        const QString& id = stack->id;
        auto visible = visibleByStackID.find(id);
        if (visible == visibleByStackID.end())
            visible = visibleByStackID.insert(id, visibleStackMembers(*stack, displayedByRef));
        // The stack is shown where its first visible member stands.
        if (visible->empty() || visible->front().item->cullable.ref != ref)
            continue;
        if (emittedStackIDs.contains(id))
            continue;
        emittedStackIDs.insert(id);

        const auto count = static_cast<std::int64_t>(stack->memberRefs.size());
        if (!state.isExpanded(id)) {
            rows.push_back(StackDisplayItem{item, *stack, true, false, visible->front().place, count});
            continue;
        }
        for (const auto& member : std::as_const(*visible))
            rows.push_back(StackDisplayItem{*member.item, *stack, false, true, member.place, count});
    }
    return projection;
}

} // namespace kestrum
