#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHash>

namespace kestrum {

// What one file or resource of an item is. `raw`, `processed` and `video`
// are the primary kinds; `xmp` and `companion` (another program's settings
// file kept beside a photo) are the sidecar kinds. The kind of a file
// follows from its extension (MediaFileTypes.h), which never gives
// `thumbnail`.
KESTRUM_ENUM(MediaAssetKind, raw, processed, video, xmp, companion, thumbnail, unsupported)

constexpr bool isSidecarKind(MediaAssetKind kind)
{
    return kind == MediaAssetKind::xmp || kind == MediaAssetKind::companion;
}

constexpr bool isPrimaryKind(MediaAssetKind kind)
{
    return kind == MediaAssetKind::raw || kind == MediaAssetKind::processed || kind == MediaAssetKind::video;
}

inline size_t qHash(MediaAssetKind kind, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(kind), seed);
}

} // namespace kestrum
