#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHashFunctions>

namespace vantrel::persistence {

// The nine values an EXIF camera preset can carry, stored by their case
// names; this order is the order of every list of fields.
KESTRUM_ENUM(EXIFCameraPresetField, make, model, lensMake, lensModel, iso, focalLength, aperture, shutterSpeed, comment)

inline size_t qHash(EXIFCameraPresetField field, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(field), seed);
}

} // namespace vantrel::persistence
