#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// The size of the JPEG preview the DNG converter embeds.
KESTRUM_ENUM(DNGPreviewSize, none, medium, fullSize)

} // namespace kestrum
