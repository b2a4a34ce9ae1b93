#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// What a watermark layer draws; stored by its case name ("text", "image").
KESTRUM_ENUM(WatermarkLayerKind, text, image)

} // namespace kestrum
