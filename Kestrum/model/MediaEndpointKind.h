#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHash>

namespace kestrum {

// The sort of source behind an endpoint; stored by its raw value (the case
// name). `immich` is declared and decodes, but no endpoint implements it.
KESTRUM_ENUM(MediaEndpointKind, filesystem, applePhotos, camera, ftp, immich)

// Kinds hash by their raw-value text.
inline size_t qHash(MediaEndpointKind kind, size_t seed = 0) noexcept
{
    return qHash(toString(kind), seed);
}

} // namespace kestrum
