#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// The kind of source a Velloset manifest was captured from, stored by its
// case name ("filesystem", "applePhotos", "camera").
KESTRUM_ENUM(MetadataSnapshotSourceKind, filesystem, applePhotos, camera)

} // namespace kestrum
