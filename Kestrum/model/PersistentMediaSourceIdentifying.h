#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/PersistentCullableKey.h"

#include <QStringView>

#include <optional>

namespace kestrum {

// Adopted beside MediaEndpoint by endpoints that can name their source and
// its items lastingly. Both calls are synchronous, never fail and read only
// the endpoint's own immutable fields.
class PersistentMediaSourceIdentifying {
public:
    virtual ~PersistentMediaSourceIdentifying();

    // The source's lasting identity, as given when the endpoint was made.
    virtual PersistentMediaSourceID persistentSourceID() const = 0;

    // The key of the item `ref` names, with `persistentSourceID()` as its
    // source; nothing when the reference is not this endpoint's or has no
    // lasting form.
    virtual std::optional<PersistentCullableKey> persistentKey(const CullableRef& ref) const = 0;

protected:
    PersistentMediaSourceIdentifying() = default;
    PersistentMediaSourceIdentifying(const PersistentMediaSourceIdentifying&) = default;
    PersistentMediaSourceIdentifying& operator=(const PersistentMediaSourceIdentifying&) = default;
};

// The key of an endpoint that keeps its items' reference texts as they are
// (the metadata overlay): `ref.rawValue` unchanged, spaces included. Nothing
// when `ref` belongs to an endpoint other than `ownEndpointID`.
std::optional<PersistentCullableKey> persistentKeyKeepingRawValue(const PersistentMediaSourceID& sourceID,
                                                                  const MediaEndpointID& ownEndpointID,
                                                                  const CullableRef& ref);

// The key of an item of a remote folder scope (FTP): `ref.rawValue` must be
// an absolute remote path ("/" then components, each non-empty, neither "."
// nor "..", without "/", "\", NUL, CR or LF) lying strictly below
// `scopeFolder` — exactly one level below unless `scopeIsRecursive`. The
// scope folder follows the same rules, "/" being the server's root. Nothing
// when `ref` belongs to another endpoint or any rule fails.
std::optional<PersistentCullableKey> persistentKeyForRemotePath(const PersistentMediaSourceID& sourceID,
                                                                const MediaEndpointID& ownEndpointID,
                                                                const CullableRef& ref, QStringView scopeFolder,
                                                                bool scopeIsRecursive);

} // namespace kestrum
