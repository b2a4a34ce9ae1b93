#pragma once

#include "Kestrum/manifest/MetadataSnapshotApplySelection.h"

namespace kestrum {

struct XMPPayload;

// Merges a manifest entry's metadata snapshot into an item's payload.
namespace MetadataSnapshotMerge {

// `destination` with the parts of `snapshot` that `selection` takes, where
// the snapshot has them. The snapshot's creator tool, software agent and
// dates are never taken. Every selection but `iptc` takes rating, label,
// flag and favourite, and the stack when the snapshot has an identifier and
// a position that is not negative; all but `cullData` merge IPTC Core and
// Extension; `allMetadata` also takes a complete crop not yet applied.
XMPPayload mergePayload(const XMPPayload& snapshot, const XMPPayload& destination,
                        MetadataSnapshotApplySelection selection);

} // namespace MetadataSnapshotMerge
} // namespace kestrum
