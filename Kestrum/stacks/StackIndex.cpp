#include "Kestrum/stacks/StackIndex.h"

#include "Kestrum/stacks/StackMemberCandidate.h"

#include <algorithm>

namespace kestrum {

StackIndex::StackIndex(const std::vector<SessionCullable>& items)
{
    QHash<QString, std::vector<StackMemberCandidate>> groups;
    QStringList groupOrder;
    for (const auto& item : items) {
        if (!item.details || !item.details->metadata)
            continue;
        const auto& vantrel = item.details->metadata->payload.vantrel;
        if (!vantrel.stackId || !vantrel.stackPosition)
            continue;
        auto& group = groups[*vantrel.stackId];
        if (group.empty())
            groupOrder.append(*vantrel.stackId);
        group.push_back(StackMemberCandidate{item.cullable.ref, *vantrel.stackPosition});
    }
    for (const auto& id : std::as_const(groupOrder)) {
        const auto& group = groups[id];
        if (group.size() < 2 ||
            std::none_of(group.begin(), group.end(), [](const auto& candidate) { return candidate.position == 0; }))
            continue;
        CullableStack stack{id, orderedStackMembers(group)};
        for (const auto& ref : stack.memberRefs)
            stackIDByRef.insert_or_assign(ref, id);
        stacksByID.insert(id, std::move(stack));
    }
}

std::optional<CullableStack> StackIndex::stack(const CullableRef& ref) const
{
    const auto id = stackIDByRef.find(ref);
    if (id == stackIDByRef.end())
        return std::nullopt;
    const auto stack = stacksByID.constFind(id->second);
    if (stack == stacksByID.cend())
        return std::nullopt;
    return *stack;
}

} // namespace kestrum
