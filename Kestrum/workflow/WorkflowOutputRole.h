#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHash>

namespace kestrum {

// The role of one materialised output of a workflow item:
// - standard: the item's ordinary local files;
// - processedImage: the files a render step turns into the processed image
//   while the original files are delivered beside it;
// - originalFiles: the original files delivered beside a processed image; the
//   render step leaves them out, the metadata steps only touch them when
//   asked to, and delivery gives them the original-files metadata track.
KESTRUM_ENUM(WorkflowOutputRole, standard, originalFiles, processedImage)

inline size_t qHash(WorkflowOutputRole role, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(role), seed);
}

} // namespace kestrum
