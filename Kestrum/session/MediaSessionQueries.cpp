#include "Kestrum/session/MediaSession.h"

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointContainerNode.h"
#include "Kestrum/query/CullableQueryProjector.h"

#include <algorithm>

namespace kestrum {

std::vector<SessionCullable> MediaSession::cullables() const
{
    std::lock_guard lock(mutex_);
    return currentCullables();
}

std::uint64_t MediaSession::currentRevision() const
{
    std::lock_guard lock(mutex_);
    return revision_;
}

std::optional<SessionCullable> MediaSession::cullable(const CullableRef& ref) const
{
    std::lock_guard lock(mutex_);
    const auto index = loadedIndex(ref);
    if (!index)
        return std::nullopt;
    return applyPendingMutations(loadedCullables_[*index]);
}

std::vector<SessionCullable> MediaSession::cullables(const std::vector<CullableRef>& refs) const
{
    std::lock_guard lock(mutex_);
    std::vector<SessionCullable> items;
    std::unordered_set<CullableRef> seen;
    for (const auto& ref : refs) {
        if (!seen.insert(ref).second)
            continue;
        if (const auto index = loadedIndex(ref))
            items.push_back(applyPendingMutations(loadedCullables_[*index]));
    }
    return items;
}

CullableProjection MediaSession::project(const CullableQuery& query) const
{
    std::lock_guard lock(mutex_);
    std::vector<SessionCullable> base;
    if (query.narrowingRefs) {
        // The narrowed items keep the session's order, whatever the set's.
        base.reserve(std::min(query.narrowingRefs->size(), loadedCullables_.size()));
        for (const auto& item : loadedCullables_) {
            if (query.narrowingRefs->contains(item.cullable.ref))
                base.push_back(applyPendingMutations(item));
        }
    } else {
        base = currentCullables();
    }
    const auto now = QDateTime::currentDateTimeUtc();
    if (staleDetailRefs_.empty())
        return CullableQueryProjector::project(base, query, endpointKind_, now, QCalendar());

    // Stale items are evaluated as incomplete, and handed back as they are.
    std::unordered_map<CullableRef, SessionCullable> baseByRef;
    std::vector<SessionCullable> evaluated;
    evaluated.reserve(base.size());
    for (const auto& item : base) {
        baseByRef.try_emplace(item.cullable.ref, item);
        auto copy = item;
        if (staleDetailRefs_.contains(item.cullable.ref))
            copy.detailsAreComplete = false;
        evaluated.push_back(std::move(copy));
    }
    auto projection = CullableQueryProjector::project(evaluated, query, endpointKind_, now, QCalendar());
    for (auto& item : projection.items)
        item = baseByRef.at(item.cullable.ref);
    return projection;
}

MediaStatistics MediaSession::statistics() const
{
    std::lock_guard lock(mutex_);
    return currentStatistics_;
}

MediaStatistics MediaSession::statistics(const std::vector<CullableRef>& refs) const
{
    return MediaStatistics::compute(cullables(refs));
}

MediaDetailsHydrationState MediaSession::detailsHydrationState() const
{
    const SessionLock lock(mutex_);
    return detailsHydrationState(lock);
}

std::vector<MediaEndpointContainerNode> MediaSession::containerNodes(std::stop_token stop)
{
    return endpoint_->loadContainerNodes(stop);
}

std::vector<CullableContainerMembership> MediaSession::containerMemberships(const std::vector<CullableRef>& refs,
                                                                            std::stop_token stop)
{
    std::vector<CullableRef> kept;
    {
        std::lock_guard lock(mutex_);
        for (const auto& ref : refs) {
            if (loadedIndex(ref))
                kept.push_back(ref);
        }
    }
    if (kept.empty())
        return {};
    const auto batch = endpoint_->loadContainerMemberships(kept, stop);
    for (const auto& ref : kept) {
        if (const auto failure = batch.failuresByRef().find(ref); failure != batch.failuresByRef().end())
            throw failure->second;
    }
    std::vector<CullableContainerMembership> memberships;
    for (const auto& ref : kept) {
        if (const auto value = batch.valuesByRef().find(ref); value != batch.valuesByRef().end())
            memberships.push_back(value->second);
    }
    return memberships;
}

} // namespace kestrum
