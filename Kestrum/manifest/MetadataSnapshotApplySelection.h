#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// Which parts of a culling manifest's metadata snapshot are applied to an
// item: everything, the cull data (rating, label, flags, stack), the IPTC
// fields, or both of the latter.
KESTRUM_ENUM(MetadataSnapshotApplySelection, allMetadata, cullData, iptc, cullDataAndIPTC)

} // namespace kestrum
