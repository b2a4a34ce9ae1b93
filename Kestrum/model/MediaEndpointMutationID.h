#pragma once

#include <QHash>
#include <QUuid>

#include <functional>

namespace kestrum {

// Identifies one mutation (a metadata write, an operation) that a media
// session started. Endpoints that attribute changes hand it back in the
// signals that the mutation's own writes cause.
struct MediaEndpointMutationID {
    QUuid rawValue;

    // A fresh identifier: no two mutations of the process share one.
    static MediaEndpointMutationID create() { return {QUuid::createUuid()}; }

    friend bool operator==(const MediaEndpointMutationID&, const MediaEndpointMutationID&) = default;
};

inline size_t qHash(const MediaEndpointMutationID& id, size_t seed = 0) noexcept
{
    return qHash(id.rawValue, seed);
}

} // namespace kestrum

template <> struct std::hash<kestrum::MediaEndpointMutationID> {
    size_t operator()(const kestrum::MediaEndpointMutationID& id) const noexcept { return kestrum::qHash(id); }
};
