#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// What happens to the source's metadata in a rendered image: it is kept.
KESTRUM_ENUM(ProcessedImageMetadataPolicy, preserve)

} // namespace kestrum
