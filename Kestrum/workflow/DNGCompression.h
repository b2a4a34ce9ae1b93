#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// How the DNG converter compresses the image data.
KESTRUM_ENUM(DNGCompression, lossless, uncompressed, linear)

} // namespace kestrum
