#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointReadError.h"
#include "Kestrum/sessionmodel/MediaSessionReadContext.h"

#include <optional>
#include <unordered_map>

namespace kestrum {

// A read of a session that failed: for the read as a whole (`error`), for
// single items (`failuresByRef`), or both.
struct MediaSessionReadFailure {
    MediaSessionReadContext context = MediaSessionReadContext::initialLoad;
    std::optional<MediaEndpointReadError> error; // absent when only single items failed
    std::unordered_map<CullableRef, MediaEndpointReadError> failuresByRef;

    // Contexts, errors (reasons included) and maps as wholes.
    friend bool operator==(const MediaSessionReadFailure&, const MediaSessionReadFailure&) = default;
};

} // namespace kestrum
