#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointReadError.h"

#include <unordered_map>
#include <unordered_set>

namespace kestrum {

// How far the details of a session's loaded items have been read: which
// items have full details, which failed (with the reason) and, derived,
// which are still pending.
//
// Both constructors keep the invariants whatever they are given: hydrated
// refs are loaded, and every failed ref is loaded and not hydrated.
class MediaDetailsHydrationState {
public:
    using RefSet = std::unordered_set<CullableRef>;
    using FailuresByRef = std::unordered_map<CullableRef, MediaEndpointReadError>;

    // No loaded items: complete, nothing pending or failed.
    MediaDetailsHydrationState() = default;
    // Hydrated refs that are not loaded are dropped; so are failures of refs
    // that are not loaded or are among the given hydrated refs.
    MediaDetailsHydrationState(RefSet loadedRefs, const RefSet& hydratedRefs, const FailuresByRef& failuresByRef);
    // The same, each failed ref recorded with the failure `unreadable`.
    MediaDetailsHydrationState(RefSet loadedRefs, const RefSet& hydratedRefs, const RefSet& failedRefs);

    const RefSet& loadedRefs() const { return loadedRefs_; }
    const RefSet& hydratedRefs() const { return hydratedRefs_; }
    const FailuresByRef& failuresByRef() const { return failuresByRef_; }

    // The refs of `failuresByRef`.
    RefSet failedRefs() const;
    // Loaded refs neither hydrated nor failed.
    RefSet pendingRefs() const;
    // Nothing pending; failed items do not keep a state from being complete.
    bool isComplete() const;

    // The three fields as wholes.
    friend bool operator==(const MediaDetailsHydrationState&, const MediaDetailsHydrationState&) = default;

private:
    RefSet loadedRefs_;
    RefSet hydratedRefs_;
    FailuresByRef failuresByRef_;
};

} // namespace kestrum
