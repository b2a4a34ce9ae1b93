#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// What items are sorted by.
KESTRUM_ENUM(SortKey, captureDate, modificationDate, fileName, fileType, rating, fileSize, iso, cameraMake, cameraModel,
             lensModel, focalLength, focalLength35mm, aperture, shutterSpeed, exposureBias, imageWidth, imageHeight,
             megapixels, colorLabel, flagStatus, favoriteStatus, title, creator)

} // namespace kestrum
