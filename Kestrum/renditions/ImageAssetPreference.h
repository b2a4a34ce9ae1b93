#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// Which of an item's files, or which version of a library asset, a read uses.
//   rawThenProcessed  the RAW files first, then the processed ones (JPEG, HEIF, TIFF…)
//   processedThenRaw  the processed files first, then the RAW ones
//   rawOnly           only RAW files
//   processedOnly     only processed files
//   currentVersion    for sources that keep edited versions: the current one, edits applied
//   originalVersion   for such sources: the original, unedited version
// How a source maps a case onto its own files and versions is the source's business.
KESTRUM_ENUM(ImageAssetPreference, rawThenProcessed, processedThenRaw, rawOnly, processedOnly, currentVersion,
             originalVersion)

} // namespace kestrum
