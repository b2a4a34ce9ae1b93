#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// The colour space an image is converted to before it is encoded.
KESTRUM_ENUM(ColorSpaceOption, sRGB, displayP3, adobeRGB)

} // namespace kestrum
