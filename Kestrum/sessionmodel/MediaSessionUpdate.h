#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointID.h"
#include "Kestrum/sessionmodel/MediaSessionCullableChangeSet.h"
#include "Kestrum/sessionmodel/MediaSessionUpdateSource.h"
#include "Kestrum/sessionmodel/SessionCullable.h"

#include <cstdint>
#include <vector>

namespace kestrum {

// One change of a session's loaded items. `snapshot` is every loaded item
// after the change, in load order with pending metadata changes applied, so
// a consumer can take its whole list from any update and use the change set
// to refresh only what changed.
struct MediaSessionUpdate {
    MediaEndpointID endpointID;
    std::uint64_t revision = 0; // the session's revision counter when the update was built
    MediaSessionUpdateSource source = MediaSessionUpdateSource::manualRefresh();
    MediaSessionCullableChangeSet cullables;
    std::vector<CullableRef> detailsInvalidated;    // items whose details are out of date
    std::vector<CullableRef> renditionsInvalidated; // items whose rendered images are out of date
    bool containersMayHaveChanged = false;          // the container tree or memberships may have changed
    std::vector<SessionCullable> snapshot;

    // Every field; lists in order.
    friend bool operator==(const MediaSessionUpdate&, const MediaSessionUpdate&) = default;
};

} // namespace kestrum
