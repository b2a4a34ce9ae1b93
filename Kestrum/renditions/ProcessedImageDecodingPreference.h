#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// How a processed file (JPEG, HEIF, TIFF…) is decoded: always from its full
// image, or from the thumbnail embedded in the file when it has one.
KESTRUM_ENUM(ProcessedImageDecodingPreference, fullImage, embeddedThumbnail)

} // namespace kestrum
