// The scheduler: whether a node may start, and what a running node holds.
#include "Kestrum/operations/MediaOperationSchedulerCore.h"

#include "Kestrum/operations/MediaEndpointSchedulingPolicy.h"

#include <algorithm>

namespace kestrum {

using namespace scheduler;

// MARK: - Admission

bool MediaOperationScheduler::Core::canStart(const RunState& state, qsizetype index) const
{
    const auto& node = state.node(index);
    const auto& uses = state.endpointUsesByNode[size_t(index)];
    for (const auto& use : uses) {
        const auto recorded = endpointConnectionStates_.constFind(use.id.rawValue);
        if (recorded != endpointConnectionStates_.constEnd() && !recorded->isConnected())
            return false;
    }
    for (const auto& use : uses) {
        if (state.insufficientStorageEndpointIDs.contains(use.id.rawValue))
            return false;
    }
    if (const auto& claim = node.cullableMutationClaim()) {
        for (const auto& active : activeCullableMutationClaimsByNode_) {
            if (active.cullable == claim->cullable)
                return false;
        }
    }
    for (const auto& claim : node.resourceClaims()) {
        for (const auto& active : activeResourceClaimsByNode_) {
            for (const auto& other : active) {
                if (claim.conflicts(other))
                    return false;
            }
        }
    }
    for (const auto& use : uses) {
        const auto policy = MediaEndpointSchedulingPolicy::defaultPolicy(use.kind);
        if (endpointUsage_.value(use.id.rawValue, 0) >= policy.maxConcurrentOperations)
            return false;
        if (use.isDestructive &&
            endpointDestructiveUsage_.value(use.id.rawValue, 0) >= policy.maxConcurrentDestructiveOperations)
            return false;
    }
    for (const auto& claim : node.concurrencyClaims()) {
        if (concurrencyClaimUsage_.value(claim.key, 0) >= claim.maximumConcurrentOperations)
            return false;
    }
    return true;
}

void MediaOperationScheduler::Core::acquireUsage(const RunState& state, qsizetype index)
{
    for (const auto& use : state.endpointUsesByNode[size_t(index)]) {
        ++endpointUsage_[use.id.rawValue];
        if (use.isDestructive)
            ++endpointDestructiveUsage_[use.id.rawValue];
    }
    for (const auto& claim : state.node(index).concurrencyClaims())
        ++concurrencyClaimUsage_[claim.key];
}

void MediaOperationScheduler::Core::releaseUsage(const RunState& state, qsizetype index)
{
    const auto lower = [](QHash<QString, std::int64_t>& table, const QString& key) {
        table[key] = std::max<std::int64_t>(table.value(key, 0) - 1, 0);
    };
    for (const auto& use : state.endpointUsesByNode[size_t(index)]) {
        lower(endpointUsage_, use.id.rawValue);
        if (use.isDestructive)
            lower(endpointDestructiveUsage_, use.id.rawValue);
    }
    for (const auto& claim : state.node(index).concurrencyClaims())
        lower(concurrencyClaimUsage_, claim.key);
}

void MediaOperationScheduler::Core::releaseNode(const RunState& state, qsizetype index)
{
    releaseUsage(state, index);
    const auto& id = state.node(index).id();
    activeResourceClaimsByNode_.remove(id);
    activeCullableMutationClaimsByNode_.remove(id);
    runningTasks_.remove(id); // dropped, not cancelled: it is the task handing its result over
}

} // namespace kestrum
