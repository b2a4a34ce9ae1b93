#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// Which file of an item a processed image is rendered from; stored by its
// case name. `automatic` lets the operation builder choose (the processed
// file when there is one, else the RAW file); `currentVersion` is the
// processed file, for photo-library items the edited version.
KESTRUM_ENUM(ProcessedImageSourceSelection, automatic, raw, processed, currentVersion)

} // namespace kestrum
