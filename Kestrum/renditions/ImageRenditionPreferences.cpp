#include "Kestrum/renditions/ImageRenditionPreferences.h"

#include "Kestrum/core/Preferences.h"

namespace kestrum {

namespace {

// "processed" puts the processed files first; anything else, the RAW files.
ImageAssetPreference sourcePreferenceSetting(const Preferences& preferences, const QString& key)
{
    return preferences.stringValue(key, QStringLiteral("raw")) == u"processed" ? ImageAssetPreference::processedThenRaw
                                                                               : ImageAssetPreference::rawThenProcessed;
}

RawDecodingPreference rawDecoderSetting(const Preferences& preferences, const QString& key)
{
    return RawDecodingPreference::fromSettingValue(preferences.stringValue(key, QStringLiteral("embedded")));
}

} // namespace

ImageRenditionPreferences ImageRenditionPreferences::thumbnailFromUserDefaults(const Preferences& preferences)
{
    return {sourcePreferenceSetting(preferences, QStringLiteral("image.thumbnailSourcePreference")),
            rawDecoderSetting(preferences, QStringLiteral("image.thumbnailRawDecoder")),
            EmbeddedPreviewSelection::smallestSatisfyingTarget, ProcessedImageDecodingPreference::fullImage, true};
}

ImageRenditionPreferences ImageRenditionPreferences::fullImageFromUserDefaults(const Preferences& preferences)
{
    const auto rawDecoding = rawDecoderSetting(preferences, QStringLiteral("image.fullImageRawDecoder"));
    const bool halfSizeDisabled = rawDecoding.kind() == RawDecodingPreference::Kind::libRawDemosaic &&
                                  preferences.boolValue(QStringLiteral("perf.libRawDisableHalfSize"), false);
    return {sourcePreferenceSetting(preferences, QStringLiteral("image.fullImageSourcePreference")), rawDecoding,
            EmbeddedPreviewSelection::smallestSatisfyingTarget, ProcessedImageDecodingPreference::fullImage,
            !halfSizeDisabled};
}

ImageRenditionPreferences
ImageRenditionPreferences::applePhotosFullImageFromUserDefaults(const Preferences& preferences)
{
    const QString version =
        preferences.stringValue(QStringLiteral("image.applePhotos.fullImageVersion"), QStringLiteral("current"));
    if (version == u"originalAsset")
        return fullImageFromUserDefaults(preferences);
    return {version == u"original" ? ImageAssetPreference::originalVersion : ImageAssetPreference::currentVersion,
            RawDecodingPreference::embeddedPreview(), EmbeddedPreviewSelection::smallestSatisfyingTarget,
            ProcessedImageDecodingPreference::fullImage, true};
}

} // namespace kestrum
