#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaAssetRef.h"
#include "Kestrum/model/XMPWritePolicy.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include <optional>
#include <vector>

namespace kestrum {

// One metadata write: the XMP change of one item and where it is written.
struct MetadataUpdate {
    CullableRef ref;
    // Parts the patch leaves empty stay unchanged.
    XMPPayloadPatch patch;
    XMPWritePolicy writePolicy;
    // The item's asset refs as the caller knows them (the operation runner
    // passes all of them); nothing when the caller does not know them, and
    // the endpoint finds the item's files itself. An empty list is not
    // nothing.
    std::optional<std::vector<MediaAssetRef>> knownAssetRefs;

    friend bool operator==(const MetadataUpdate&, const MetadataUpdate&) = default;
};

} // namespace kestrum
