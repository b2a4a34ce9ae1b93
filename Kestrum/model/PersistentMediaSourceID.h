#pragma once

#include "Kestrum/model/MediaEndpointKind.h"

#include <QHash>
#include <QString>

#include <functional>

namespace kestrum {

// The lasting identity of a source: its kind and an identifier within that
// kind, compared exactly (letter case included).
struct PersistentMediaSourceID {
    MediaEndpointKind kind = MediaEndpointKind::filesystem;
    QString rawValue;

    friend bool operator==(const PersistentMediaSourceID&, const PersistentMediaSourceID&) = default;
};

// Feeds the kind's raw text, then the raw value.
inline size_t qHash(const PersistentMediaSourceID& id, size_t seed = 0) noexcept
{
    return qHashMulti(seed, toString(id.kind), id.rawValue);
}

} // namespace kestrum

template <> struct std::hash<kestrum::PersistentMediaSourceID> {
    size_t operator()(const kestrum::PersistentMediaSourceID& id) const noexcept { return kestrum::qHash(id); }
};
