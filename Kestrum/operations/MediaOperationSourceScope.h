#pragma once

#include "Kestrum/model/MediaEndpointID.h"

namespace kestrum {

// A part of an endpoint named by the caller (a folder, an album). Two scopes
// are the same only when both fields are equal.
struct MediaOperationSourceScope {
    MediaEndpointID endpointID;
    QString rawValue;

    friend bool operator==(const MediaOperationSourceScope&, const MediaOperationSourceScope&) = default;
};

inline size_t qHash(const MediaOperationSourceScope& scope, size_t seed = 0) noexcept
{
    return qHashMulti(seed, scope.endpointID.rawValue, scope.rawValue);
}

} // namespace kestrum
