#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace kestrum {

// The identity of one open endpoint instance; an opaque text.
struct MediaEndpointID {
    QString rawValue;

    friend bool operator==(const MediaEndpointID&, const MediaEndpointID&) = default;
};

inline size_t qHash(const MediaEndpointID& id, size_t seed = 0) noexcept { return qHash(id.rawValue, seed); }

} // namespace kestrum

template <>
struct std::hash<kestrum::MediaEndpointID> {
    size_t operator()(const kestrum::MediaEndpointID& id) const noexcept { return qHash(id.rawValue); }
};
