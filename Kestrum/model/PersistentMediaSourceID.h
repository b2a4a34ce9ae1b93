#pragma once

#include "Kestrum/core/Json.h"
#include "Kestrum/model/MediaEndpointKind.h"

#include <QHash>
#include <QString>

#include <functional>

namespace kestrum {

// The lasting identity of a source (a photo library, a camera, a saved FTP
// server, the saved folders, the network locations), unlike MediaEndpointID,
// which names one opened endpoint for one run. `rawValue` compares exactly,
// letter case included.
//
// Identities in use:
//   applePhotos  "system-library"
//   camera       the camera's device identifier
//   ftp          the saved server's UUID in lower case
//   filesystem   "bookmarks" (all saved folders), "network-locations"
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

// {"kind": "applePhotos", "rawValue": "system-library"}; other members are
// ignored on decode.
void to_json(Json& j, const PersistentMediaSourceID& id);
void from_json(const Json& j, PersistentMediaSourceID& id);

} // namespace kestrum

template <> struct std::hash<kestrum::PersistentMediaSourceID> {
    size_t operator()(const kestrum::PersistentMediaSourceID& id) const noexcept { return kestrum::qHash(id); }
};
