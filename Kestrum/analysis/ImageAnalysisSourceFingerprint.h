#pragma once

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/MediaAssetRef.h"

#include <QDateTime>
#include <QHash>

#include <optional>
#include <vector>

namespace kestrum {

// An item's files as an analysis saw them. Cached analyses are found again
// only while it is equal: a changed, added, removed or renamed image file
// changes it; sidecars and unsupported files are not part of it.
struct ImageAnalysisSourceFingerprint {
    struct AssetSnapshot {
        MediaAssetRef ref;
        MediaAssetKind kind;
        std::optional<qint64> byteSize;
        std::optional<QDateTime> modificationDate;

        friend bool operator==(const AssetSnapshot&, const AssetSnapshot&) = default;
    };

    CullableRef cullable;
    std::vector<AssetSnapshot> assets; // ascending by the file's ref raw value

    // The item's reference and a snapshot of each of its raw, processed,
    // video and thumbnail files.
    static ImageAnalysisSourceFingerprint make(const Cullable& cullable);

    friend bool operator==(const ImageAnalysisSourceFingerprint&, const ImageAnalysisSourceFingerprint&) = default;
};

size_t qHash(const ImageAnalysisSourceFingerprint::AssetSnapshot& snapshot, size_t seed = 0) noexcept;
size_t qHash(const ImageAnalysisSourceFingerprint& fingerprint, size_t seed = 0) noexcept;

} // namespace kestrum
