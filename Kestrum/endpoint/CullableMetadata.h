#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/XMPMetadataLayer.h"
#include "Kestrum/xmp/XMPPayload.h"

#include <unordered_map>
#include <vector>

namespace kestrum {

// The XMP metadata of one item: the merged payload, and the places whose
// values went into it in the order they were applied (the first is the
// base, the last the place applied last). Readers take `payload` as it is;
// the layers only tell where it came from.
//
// Producers compose the layers by one rule: the first place read gives the
// payload and its layer; each further place is applied over the payload
// and appends its layer; a decorator adding a place appends its layer after
// all those it received, never removing or reordering them.
struct CullableMetadata {
    CullableRef ref; // the same as the enclosing details' ref
    XMPPayload payload;
    std::vector<XMPMetadataLayer> layers;

    // The same metadata after the item's files got new references: each
    // `embedded` and `sidecar` layer whose asset `newRefs` maps names the new
    // reference; other layers, and assets the map lacks, stay as they are.
    CullableMetadata rewritingAssetRefs(const std::unordered_map<MediaAssetRef, MediaAssetRef>& newRefs) const;

    // `ref` exactly, the payload, and the layers in order: the same places
    // in another order are not equal.
    friend bool operator==(const CullableMetadata&, const CullableMetadata&) = default;
};

} // namespace kestrum
