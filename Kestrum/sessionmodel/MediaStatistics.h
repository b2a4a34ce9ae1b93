#pragma once

#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/metadata/ImageOrientationCategory.h"
#include "Kestrum/model/ColorLabel.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace kestrum {

struct Cullable;
struct SessionCullable;
struct XMPPayload;

// The summary of a session's items that the statistics inspector shows and
// the filters offer: counts over all items (kinds, file types, sizes,
// locks), over items with details (ratings, labels, flags, keywords) and
// over items with complete details (camera, lens, orientation and exposure
// histograms).
//
// A histogram maps a key to a count and never holds a key whose count is 0.
// Keys compare exactly: texts case-sensitively and untrimmed, reals by value.
struct MediaStatistics {
    template <typename Key>
    using Histogram = std::map<Key, std::int64_t>;

    // Items.
    std::int64_t totalItems = 0;
    std::int64_t photoCount = 0; // with a RAW or a processed file
    std::int64_t videoCount = 0; // with a video file and neither a RAW nor a processed file
    std::int64_t detailsLoadedCount = 0;      // details loaded, complete or not
    std::int64_t detailsPendingCount = 0;     // totalItems - detailsLoadedCount
    std::int64_t fullDetailsLoadedCount = 0;  // details loaded and complete
    std::int64_t fullDetailsPendingCount = 0; // totalItems - fullDetailsLoadedCount
    std::uint64_t totalSizeOnDisk = 0;        // every file of every item, sidecars included
    Histogram<QString> countByFileExtension;  // RAW, processed and video files by upper-cased extension
    std::int64_t lockedCount = 0;
    std::int64_t pairedCount = 0;        // photos with a RAW and a processed file
    std::int64_t rawOnlyCount = 0;       // photos with a RAW file only
    std::int64_t processedOnlyCount = 0; // photos with a processed file only

    // Items with details.
    Histogram<std::int64_t> countByRating; // 0 unrated, -1 rejected
    Histogram<ColorLabel> countByColorLabel; // `none` for items without a label
    std::int64_t colorLabeledCount = 0;
    Histogram<QString> countByKeyword; // keyword occurrences
    std::int64_t flaggedCount = 0;
    std::int64_t unflaggedCount = 0; // neither flagged nor rejected
    std::int64_t favoriteCount = 0;
    std::int64_t flaggedOrFavoritedOrRejectedCount = 0;
    std::int64_t ratedOrRejectedCount = 0; // a rating present and not 0

    // Items with complete details.
    Histogram<QString> countByCameraModel;
    Histogram<QString> countByLensModel;
    std::int64_t noLensCount = 0; // EXIF data without a lens model
    Histogram<ImageOrientationCategory> countByImageOrientation;
    Histogram<std::int64_t> countByISO;
    Histogram<std::int64_t> countByFocalLength; // whole millimetres
    Histogram<double> countByAperture;          // f-number, exact
    Histogram<EXIFData::ExposureProgram> countByExposureProgram;
    Histogram<EXIFData::MeteringMode> countByMeteringMode;
    Histogram<EXIFData::WhiteBalance> countByWhiteBalance;
    Histogram<QString> countBySoftware;
    std::int64_t flashFiredCount = 0;
    std::int64_t flashNotFiredCount = 0;
    std::int64_t hasGPSCount = 0; // both a latitude and a longitude
    std::int64_t noGPSCount = 0;  // no EXIF data, or a coordinate missing

    // The statistics of `items`, counted in one pass.
    static MediaStatistics compute(const std::vector<SessionCullable>& items);

    // Adds (delta +1) or removes (delta -1) one item's contribution; the two
    // pending counts are left to setPendingCounts(). Removing an item with
    // the value it was added with restores the statistics exactly.
    void accumulate(const SessionCullable& item, std::int64_t delta);
    // The three steps of accumulate(): the item's files, its metadata (null:
    // details without metadata) and the EXIF data of its main file (null:
    // complete details without EXIF data).
    void accumulateAssets(const Cullable& cullable, std::int64_t delta);
    void accumulateMetadata(const XMPPayload* payload, std::int64_t delta);
    void accumulateEXIF(const EXIFData* exif, std::int64_t delta);

    // detailsPendingCount and fullDetailsPendingCount from the loaded counts.
    void setPendingCounts();

    // Adds `delta` to the count of `key`, removing the key when its count
    // becomes 0.
    template <typename Key>
    static void adjustCount(Histogram<Key>& histogram, const Key& key, std::int64_t delta)
    {
        if (delta == 0)
            return;
        auto it = histogram.find(key);
        if (it == histogram.end()) {
            histogram.emplace(key, delta);
            return;
        }
        it->second += delta;
        if (it->second == 0)
            histogram.erase(it);
    }

    // All 37 fields; histograms by their keys and counts.
    friend bool operator==(const MediaStatistics&, const MediaStatistics&) = default;
};

} // namespace kestrum
