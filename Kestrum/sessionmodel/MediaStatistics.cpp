#include "Kestrum/sessionmodel/MediaStatistics.h"

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/xmp/XMPPayload.h"

#include <cmath>
#include <limits>
#include <optional>

namespace kestrum {

MediaStatistics MediaStatistics::compute(const std::vector<SessionCullable>& items)
{
    MediaStatistics statistics;
    for (const SessionCullable& item : items)
        statistics.accumulate(item, 1);
    statistics.setPendingCounts();
    return statistics;
}

void MediaStatistics::setPendingCounts()
{
    detailsPendingCount = totalItems - detailsLoadedCount;
    fullDetailsPendingCount = totalItems - fullDetailsLoadedCount;
}

void MediaStatistics::accumulate(const SessionCullable& item, std::int64_t delta)
{
    totalItems += delta;
    accumulateAssets(item.cullable, delta);
    if (!item.details)
        return;
    detailsLoadedCount += delta;
    accumulateMetadata(item.details->metadata ? &item.details->metadata->payload : nullptr, delta);
    if (!item.detailsAreComplete)
        return;
    fullDetailsLoadedCount += delta;
    // The main file's EXIF data; the RAW file's own (`rawEXIF`) is not used.
    accumulateEXIF(item.details->exif ? &item.details->exif->data : nullptr, delta);
}

void MediaStatistics::accumulateAssets(const Cullable& cullable, std::int64_t delta)
{
    if (cullable.isUserImmutable())
        lockedCount += delta;
    if (cullable.assets.empty())
        return;
    bool hasRAW = false;
    bool hasProcessed = false;
    bool hasVideo = false;
    for (const MediaAsset& asset : cullable.assets) {
        if (asset.byteSize && *asset.byteSize > 0) {
            const auto size = static_cast<std::uint64_t>(*asset.byteSize);
            if (delta >= 1)
                totalSizeOnDisk += size;
            else // never below zero: a removal of files that were never counted
                totalSizeOnDisk = size < totalSizeOnDisk ? totalSizeOnDisk - size : 0;
        }
        switch (asset.kind) {
        case MediaAssetKind::raw: hasRAW = true; break;
        case MediaAssetKind::processed: hasProcessed = true; break;
        case MediaAssetKind::video: hasVideo = true; break;
        case MediaAssetKind::xmp:
        case MediaAssetKind::companion:
        case MediaAssetKind::thumbnail:
        case MediaAssetKind::unsupported: continue;
        }
        if (asset.fileExtension)
            adjustCount(countByFileExtension, asset.fileExtension->toUpper(), delta);
    }
    if (hasRAW || hasProcessed) {
        photoCount += delta;
        if (hasRAW && hasProcessed)
            pairedCount += delta;
        else if (hasRAW)
            rawOnlyCount += delta;
        else
            processedOnlyCount += delta;
    } else if (hasVideo) {
        videoCount += delta;
    }
}

void MediaStatistics::accumulateMetadata(const XMPPayload* payload, std::int64_t delta)
{
    const std::optional<std::int64_t> rating = payload ? payload->workflow.rating : std::nullopt;
    const bool isRejected = rating == -1;

    adjustCount(countByRating, rating.value_or(0), delta);
    if (rating && *rating != 0)
        ratedOrRejectedCount += delta;

    const std::optional<ColorLabel> label = payload ? payload->workflow.label : std::nullopt;
    adjustCount(countByColorLabel, label.value_or(ColorLabel::none), delta);
    if (label && *label != ColorLabel::none)
        colorLabeledCount += delta;

    const bool isFlagged = payload && payload->vantrel.isFlagged == true;
    if (isFlagged)
        flaggedCount += delta;
    else if (!isRejected)
        unflaggedCount += delta;

    const bool isFavorite = payload && payload->vantrel.isFavorite == true;
    if (isFavorite)
        favoriteCount += delta;

    if (isFlagged || isFavorite || isRejected)
        flaggedOrFavoritedOrRejectedCount += delta;

    if (payload && payload->iptcCore.keywords) {
        for (const QString& keyword : *payload->iptcCore.keywords)
            adjustCount(countByKeyword, keyword, delta);
    }
}

namespace {

// The focal length in whole millimetres, halves away from zero; nothing
// for a value that is not finite or does not fit the key.
std::optional<std::int64_t> focalLengthKey(double focalLength)
{
    const double rounded = std::round(focalLength);
    // 2^63 is exact as a double; the key range is [-2^63, 2^63).
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(rounded) || rounded < -limit || rounded >= limit)
        return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

} // namespace

void MediaStatistics::accumulateEXIF(const EXIFData* exif, std::int64_t delta)
{
    if (!exif) {
        noGPSCount += delta;
        return;
    }
    if (exif->model)
        adjustCount(countByCameraModel, *exif->model, delta);
    if (exif->lensModel)
        adjustCount(countByLensModel, *exif->lensModel, delta);
    else
        noLensCount += delta;
    if (const auto category = imageOrientationCategoryFromEXIF(*exif))
        adjustCount(countByImageOrientation, *category, delta);
    if (exif->iso)
        adjustCount(countByISO, std::int64_t{*exif->iso}, delta);
    if (exif->focalLength) {
        if (const auto key = focalLengthKey(*exif->focalLength))
            adjustCount(countByFocalLength, *key, delta);
    }
    // A NaN f-number would be a key that equals nothing, never removed
    // again; it counts as absent.
    if (exif->fNumber && !std::isnan(*exif->fNumber))
        adjustCount(countByAperture, *exif->fNumber, delta);
    if (exif->exposureProgram)
        adjustCount(countByExposureProgram, *exif->exposureProgram, delta);
    if (exif->meteringMode)
        adjustCount(countByMeteringMode, *exif->meteringMode, delta);
    if (exif->whiteBalance)
        adjustCount(countByWhiteBalance, *exif->whiteBalance, delta);
    if (exif->software)
        adjustCount(countBySoftware, *exif->software, delta);
    if (exif->flash) {
        if (didFire(*exif->flash))
            flashFiredCount += delta;
        else
            flashNotFiredCount += delta;
    }
    if (exif->gpsLatitude && exif->gpsLongitude)
        hasGPSCount += delta;
    else
        noGPSCount += delta;
}

} // namespace kestrum
