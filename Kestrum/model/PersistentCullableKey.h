#pragma once

#include "Kestrum/model/PersistentMediaSourceID.h"

namespace kestrum {

// The lasting identity of one item of a source: what metadata overlays,
// caches and sync records are keyed by across runs. `cullableRawID` is the
// wrapped endpoint's reference text for overlaid sources, and the absolute
// remote path ("/" + components joined with "/") for FTP servers. Stored as
// three separate texts (kind, source raw value, item raw ID); there is no
// combined text form.
struct PersistentCullableKey {
    PersistentMediaSourceID sourceID;
    QString cullableRawID;

    friend bool operator==(const PersistentCullableKey&, const PersistentCullableKey&) = default;
};

// Feeds the source ID's two texts, then the item raw ID.
inline size_t qHash(const PersistentCullableKey& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, toString(key.sourceID.kind), key.sourceID.rawValue, key.cullableRawID);
}

// {"sourceID": {"kind": …, "rawValue": …}, "cullableRawID": …}; other
// members are ignored on decode, and an error inside "sourceID" is the key's.
void to_json(Json& j, const PersistentCullableKey& key);
void from_json(const Json& j, PersistentCullableKey& key);

} // namespace kestrum

template <> struct std::hash<kestrum::PersistentCullableKey> {
    size_t operator()(const kestrum::PersistentCullableKey& key) const noexcept { return kestrum::qHash(key); }
};
