#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHash>

namespace kestrum {

// Where an item's XMP metadata goes: its sidecar file, or into the image
// file itself.
KESTRUM_ENUM(XMPWritePlacement, sidecar, embedded)

inline size_t qHash(XMPWritePlacement placement, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(placement), seed);
}

} // namespace kestrum
