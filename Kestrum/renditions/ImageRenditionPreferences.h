#pragma once

#include "Kestrum/renditions/EmbeddedPreviewSelection.h"
#include "Kestrum/renditions/ImageAssetPreference.h"
#include "Kestrum/renditions/ProcessedImageDecodingPreference.h"
#include "Kestrum/renditions/RawDecodingPreference.h"

namespace kestrum {

class Preferences;

// How an item is decoded for a rendition: which file or version, which RAW
// decoder first, which embedded preview, how processed files are read, and
// whether a demosaic for a display image may run at half size (thumbnails
// and analysis inputs always may). Built with every field given.
struct ImageRenditionPreferences {
    ImageAssetPreference assetPreference;
    RawDecodingPreference rawDecoding;
    EmbeddedPreviewSelection embeddedPreviewSelection;
    ProcessedImageDecodingPreference processedImageDecoding;
    bool allowsLibRawHalfSize;

    // The preferences of thumbnail requests, from "image.thumbnailSourcePreference"
    // and "image.thumbnailRawDecoder".
    static ImageRenditionPreferences thumbnailFromUserDefaults(const Preferences& preferences);
    // The preferences of full-image requests, from "image.fullImageSourcePreference",
    // "image.fullImageRawDecoder" and "perf.libRawDisableHalfSize".
    static ImageRenditionPreferences fullImageFromUserDefaults(const Preferences& preferences);
    // The preferences of full-image requests to the photo library, from
    // "image.applePhotos.fullImageVersion": "original" asks for the
    // unedited version, "originalAsset" for the item's files as any other
    // full image, anything else for the current version.
    static ImageRenditionPreferences applePhotosFullImageFromUserDefaults(const Preferences& preferences);

    friend bool operator==(const ImageRenditionPreferences&, const ImageRenditionPreferences&) = default;
};

// Feeds all five fields in order.
inline size_t qHash(const ImageRenditionPreferences& preferences, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(preferences.assetPreference), preferences.rawDecoding,
                      static_cast<int>(preferences.embeddedPreviewSelection),
                      static_cast<int>(preferences.processedImageDecoding), preferences.allowsLibRawHalfSize);
}

} // namespace kestrum

template <> struct std::hash<kestrum::ImageRenditionPreferences> {
    size_t operator()(const kestrum::ImageRenditionPreferences& preferences) const noexcept
    {
        return kestrum::qHash(preferences);
    }
};
