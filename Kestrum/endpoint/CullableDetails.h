#pragma once

#include "Kestrum/endpoint/CullableMetadata.h"
#include "Kestrum/metadata/MediaAssetEXIFData.h"
#include "Kestrum/metadata/MediaAssetVideoMetadata.h"
#include "Kestrum/model/CullableRef.h"

#include <optional>

namespace kestrum {

// What a source read about one item beyond its listing. Built whole by a
// details read and replaced whole by the next one; holders compare a new
// value with the one they hold to find out whether anything changed.
struct CullableDetails {
    CullableRef ref;
    // The item's XMP metadata with its layers; absent when the source found
    // none (never an empty payload with no layers).
    std::optional<CullableMetadata> metadata;
    // The EXIF data of the item's file with the corrections recorded in the
    // item's XMP applied (a corrected or removed date taken or GPS position).
    std::optional<MediaAssetEXIFData> exif;
    // The EXIF data of the same file as the file holds it.
    std::optional<MediaAssetEXIFData> rawEXIF;
    // The technical data of the item's video file; absent when the item has
    // no video or the source did not read it.
    std::optional<MediaAssetVideoMetadata> video;

    friend bool operator==(const CullableDetails&, const CullableDetails&) = default;
};

} // namespace kestrum
