#include "Kestrum/sessionmodel/MediaDetailsHydrationState.h"

namespace kestrum {

MediaDetailsHydrationState::MediaDetailsHydrationState(RefSet loadedRefs, const RefSet& hydratedRefs,
                                                       const FailuresByRef& failuresByRef)
    : loadedRefs_(std::move(loadedRefs))
{
    for (const CullableRef& ref : hydratedRefs) {
        if (loadedRefs_.contains(ref))
            hydratedRefs_.insert(ref);
    }
    for (const auto& [ref, error] : failuresByRef) {
        if (loadedRefs_.contains(ref) && !hydratedRefs.contains(ref))
            failuresByRef_.emplace(ref, error);
    }
}

namespace {

MediaDetailsHydrationState::FailuresByRef unreadableFailures(const MediaDetailsHydrationState::RefSet& refs)
{
    MediaDetailsHydrationState::FailuresByRef failures;
    for (const CullableRef& ref : refs)
        failures.emplace(ref, MediaEndpointReadError::unreadable());
    return failures;
}

} // namespace

MediaDetailsHydrationState::MediaDetailsHydrationState(RefSet loadedRefs, const RefSet& hydratedRefs,
                                                       const RefSet& failedRefs)
    : MediaDetailsHydrationState(std::move(loadedRefs), hydratedRefs, unreadableFailures(failedRefs))
{
}

MediaDetailsHydrationState::RefSet MediaDetailsHydrationState::failedRefs() const
{
    RefSet refs;
    refs.reserve(failuresByRef_.size());
    for (const auto& entry : failuresByRef_)
        refs.insert(entry.first);
    return refs;
}

MediaDetailsHydrationState::RefSet MediaDetailsHydrationState::pendingRefs() const
{
    RefSet refs;
    for (const CullableRef& ref : loadedRefs_) {
        if (!hydratedRefs_.contains(ref) && !failuresByRef_.contains(ref))
            refs.insert(ref);
    }
    return refs;
}

bool MediaDetailsHydrationState::isComplete() const
{
    // The invariants make hydrated and failed refs disjoint subsets of the
    // loaded ones.
    return hydratedRefs_.size() + failuresByRef_.size() == loadedRefs_.size();
}

} // namespace kestrum
