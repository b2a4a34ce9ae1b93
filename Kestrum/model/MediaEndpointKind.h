#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// The sort of source behind an endpoint; stored by its raw value (the case
// name). `immich` is declared and decodes, but no endpoint implements it.
KESTRUM_ENUM(MediaEndpointKind, filesystem, applePhotos, camera, ftp, immich)

} // namespace kestrum
