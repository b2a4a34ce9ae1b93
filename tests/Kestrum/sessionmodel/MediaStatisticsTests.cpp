#include "Kestrum/sessionmodel/MediaStatistics.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "tests/Kestrum/sessionmodel/MediaStatisticsTestFields.h"
#include "tests/Kestrum/sessionmodel/SessionModelTestItems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using kestrum::ColorLabel;
using kestrum::EXIFData;
using kestrum::ImageOrientationCategory;
using kestrum::MediaAssetKind;
using kestrum::MediaStatistics;
using kestrum::SessionCullable;
using kestrum::XMPPayload;
using namespace vantrel::test::sessionmodel;

namespace {

XMPPayload culling(std::optional<std::int64_t> rating, std::optional<ColorLabel> label = std::nullopt,
                   std::optional<bool> flagged = std::nullopt, std::optional<bool> favorite = std::nullopt,
                   std::optional<std::vector<QString>> keywords = std::nullopt)
{
    XMPPayload payload;
    payload.workflow.rating = rating;
    payload.workflow.label = label;
    payload.vantrel.isFlagged = flagged;
    payload.vantrel.isFavorite = favorite;
    payload.iptcCore.keywords = std::move(keywords);
    return payload;
}

EXIFData fullEXIF()
{
    EXIFData exif;
    exif.model = QStringLiteral("Body X");
    exif.lensModel = QStringLiteral("35mm F1.4");
    exif.iso = 400;
    exif.focalLength = 35.5;
    exif.fNumber = 2.8;
    exif.exposureProgram = EXIFData::ExposureProgram::aperturePriority;
    exif.meteringMode = EXIFData::MeteringMode::spot;
    exif.whiteBalance = EXIFData::WhiteBalance::automatic;
    exif.software = QStringLiteral("Firmware 1.0");
    exif.flash = EXIFData::Flash::autoFiredRedEyeReduction;
    exif.gpsLatitude = 59.9;
    exif.gpsLongitude = 10.7;
    exif.imageWidth = 6000;
    exif.imageHeight = 4000;
    exif.orientation = EXIFData::Orientation::rotate90CW;
    exif.make = QStringLiteral("Maker"); // not counted
    exif.focalLengthIn35mm = 50;         // not counted
    exif.aperture = 2.97;                // not counted
    return exif;
}

// A small library of unlike items: every branch of the three steps taken
// by at least one of them.
std::vector<SessionCullable> unlikeItems()
{
    using K = MediaAssetKind;
    EXIFData noLensOneCoordinate;
    noLensOneCoordinate.model = QStringLiteral("Body Y");
    noLensOneCoordinate.focalLength = 34.6;
    noLensOneCoordinate.fNumber = 2.80000001;
    noLensOneCoordinate.flash = EXIFData::Flash::off;
    noLensOneCoordinate.gpsLatitude = 1.0;
    noLensOneCoordinate.imageWidth = 3000;
    noLensOneCoordinate.imageHeight = 3000;
    EXIFData rawOnlyDates; // the RAW file's own EXIF is never counted
    rawOnlyDates.model = QStringLiteral("Never counted");

    return {
        SessionCullable(cullable("pair", {{K::raw, "cr3", 30'000'000}, {K::processed, "jpg", 8'000'000},
                                          {K::xmp, "xmp", 2'000, true}}),
                        details("pair", culling(3, ColorLabel::red, false, std::nullopt,
                                                std::vector<QString>{"Beach", "beach", "Beach"}),
                                fullEXIF(), rawOnlyDates),
                        true),
        SessionCullable(cullable("locked-jpg", {{K::processed, "JPG", 5'000'000, true}}),
                        details("locked-jpg", culling(-1, ColorLabel::none, true)), false),
        SessionCullable(cullable("movie", {{K::video, "mov", 90'000'000}, {K::companion, "aae", 500}})),
        SessionCullable(cullable("empty"), details("empty"), true),
        SessionCullable(cullable("raw", {{K::raw, "NEF", 25'000'000}, {K::unsupported, "txt", 10}}),
                        details("raw", culling(std::nullopt, std::nullopt, std::nullopt, true), noLensOneCoordinate),
                        true),
        SessionCullable(cullable("sidecar", {{K::xmp, "xmp", 2'000}})),
        SessionCullable(cullable("two-jpgs", {{K::processed, "jpg", 1}, {K::processed, "jpg", std::nullopt},
                                              {K::thumbnail, "jpg", 0}}),
                        details("two-jpgs", culling(0, ColorLabel::none, std::nullopt, true, std::vector<QString>{})),
                        true),
        SessionCullable(cullable("live", {{K::processed, "HEIC", 3'000'000}, {K::video, "MOV", 4'000'000}}),
                        details("live", culling(-1, ColorLabel::blue, true, false, std::vector<QString>{"Beach"})),
                        false),
    };
}

MediaStatistics withPendingCounts(MediaStatistics statistics)
{
    statistics.setPendingCounts();
    return statistics;
}

} // namespace

TEST(MediaStatistics, TheFieldListsOfTheTestsNameAll37Fields)
{
    EXPECT_EQ(statisticsFieldCount(), 37);
}

TEST(MediaStatistics, EmptyListGivesTheEmptyValue)
{
    EXPECT_EQ(MediaStatistics::compute({}), MediaStatistics());
}

TEST(MediaStatistics, SingleItemContributions)
{
    using K = MediaAssetKind;
    struct Case {
        const char* what;
        SessionCullable item;
        std::function<void(MediaStatistics&)> expect; // the fields beyond totalItems and the pending counts
    };
    EXIFData onlySize;
    onlySize.imageWidth = 4000;
    onlySize.imageHeight = 6000;
    const Case cases[] = {
        {"no files, no details", SessionCullable(cullable("i")), [](MediaStatistics&) {}},
        {"an XMP sidecar only", SessionCullable(cullable("i", {{K::xmp, "xmp", 2000}})),
         [](MediaStatistics& s) { s.totalSizeOnDisk = 2000; }},
        {"RAW cr3 with processed jpg",
         SessionCullable(cullable("i", {{K::raw, "cr3", 100}, {K::processed, "jpg", 20}})),
         [](MediaStatistics& s) {
             s.totalSizeOnDisk = 120;
             s.photoCount = s.pairedCount = 1;
             s.countByFileExtension = {{"CR3", 1}, {"JPG", 1}};
         }},
        {"locked XMP sidecar does not lock",
         SessionCullable(cullable("i", {{K::raw, "ARW"}, {K::xmp, "xmp", std::nullopt, true}})),
         [](MediaStatistics& s) {
             s.photoCount = s.rawOnlyCount = 1;
             s.countByFileExtension = {{"ARW", 1}};
         }},
        {"locked RAW file locks",
         SessionCullable(cullable("i", {{K::raw, "ARW", std::nullopt, true}, {K::xmp, "xmp"}})),
         [](MediaStatistics& s) {
             s.lockedCount = s.photoCount = s.rawOnlyCount = 1;
             s.countByFileExtension = {{"ARW", 1}};
         }},
        {"video with a thumbnail",
         SessionCullable(cullable("i", {{K::video, "mp4", 5}, {K::thumbnail, "thm", 1}, {K::unsupported}})),
         [](MediaStatistics& s) {
             s.totalSizeOnDisk = 6;
             s.videoCount = 1;
             s.countByFileExtension = {{"MP4", 1}};
         }},
        {"details without metadata", SessionCullable(cullable("i"), details("i"), false),
         [](MediaStatistics& s) {
             s.detailsLoadedCount = 1;
             s.countByRating = {{0, 1}};
             s.countByColorLabel = {{ColorLabel::none, 1}};
             s.unflaggedCount = 1;
         }},
        {"rejected, not flagged", SessionCullable(cullable("i"), details("i", culling(-1)), false),
         [](MediaStatistics& s) {
             s.detailsLoadedCount = 1;
             s.countByRating = {{-1, 1}};
             s.countByColorLabel = {{ColorLabel::none, 1}};
             s.ratedOrRejectedCount = s.flaggedOrFavoritedOrRejectedCount = 1;
         }},
        {"rejected and flagged and favourite",
         SessionCullable(cullable("i"), details("i", culling(-1, ColorLabel::green, true, true)), false),
         [](MediaStatistics& s) {
             s.detailsLoadedCount = 1;
             s.countByRating = {{-1, 1}};
             s.countByColorLabel = {{ColorLabel::green, 1}};
             s.colorLabeledCount = s.flaggedCount = s.favoriteCount = 1;
             s.ratedOrRejectedCount = s.flaggedOrFavoritedOrRejectedCount = 1;
         }},
        {"any stored rating is a key; explicit label none",
         SessionCullable(cullable("i"), details("i", culling(42, ColorLabel::none, false, false)), false),
         [](MediaStatistics& s) {
             s.detailsLoadedCount = 1;
             s.countByRating = {{42, 1}};
             s.countByColorLabel = {{ColorLabel::none, 1}};
             s.ratedOrRejectedCount = s.unflaggedCount = 1;
         }},
        {"keywords as stored, repeats counted",
         SessionCullable(cullable("i"),
                         details("i", culling(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                              std::vector<QString>{"Dog", "dog", " Dog", "Dog"})),
                         false),
         [](MediaStatistics& s) {
             s.detailsLoadedCount = 1;
             s.countByRating = {{0, 1}};
             s.countByColorLabel = {{ColorLabel::none, 1}};
             s.unflaggedCount = 1;
             s.countByKeyword = {{"Dog", 2}, {"dog", 1}, {" Dog", 1}};
         }},
        {"incomplete details add nothing of the EXIF", SessionCullable(cullable("i"), details("i", std::nullopt, fullEXIF()), false),
         [](MediaStatistics& s) {
             s.detailsLoadedCount = 1;
             s.countByRating = {{0, 1}};
             s.countByColorLabel = {{ColorLabel::none, 1}};
             s.unflaggedCount = 1;
         }},
        {"complete details without EXIF", SessionCullable(cullable("i"), details("i"), true),
         [](MediaStatistics& s) {
             s.detailsLoadedCount = s.fullDetailsLoadedCount = 1;
             s.countByRating = {{0, 1}};
             s.countByColorLabel = {{ColorLabel::none, 1}};
             s.unflaggedCount = s.noGPSCount = 1;
         }},
        {"complete details with only a size", SessionCullable(cullable("i"), details("i", std::nullopt, onlySize), true),
         [](MediaStatistics& s) {
             s.detailsLoadedCount = s.fullDetailsLoadedCount = 1;
             s.countByRating = {{0, 1}};
             s.countByColorLabel = {{ColorLabel::none, 1}};
             s.unflaggedCount = s.noGPSCount = s.noLensCount = 1;
             s.countByImageOrientation = {{ImageOrientationCategory::portrait, 1}};
         }},
        {"complete details with full EXIF", SessionCullable(cullable("i"), details("i", std::nullopt, fullEXIF()), true),
         [](MediaStatistics& s) {
             s.detailsLoadedCount = s.fullDetailsLoadedCount = 1;
             s.countByRating = {{0, 1}};
             s.countByColorLabel = {{ColorLabel::none, 1}};
             s.unflaggedCount = 1;
             s.countByCameraModel = {{"Body X", 1}};
             s.countByLensModel = {{"35mm F1.4", 1}};
             s.countByImageOrientation = {{ImageOrientationCategory::portrait, 1}};
             s.countByISO = {{400, 1}};
             s.countByFocalLength = {{36, 1}};
             s.countByAperture = {{2.8, 1}};
             s.countByExposureProgram = {{EXIFData::ExposureProgram::aperturePriority, 1}};
             s.countByMeteringMode = {{EXIFData::MeteringMode::spot, 1}};
             s.countByWhiteBalance = {{EXIFData::WhiteBalance::automatic, 1}};
             s.countBySoftware = {{"Firmware 1.0", 1}};
             s.flashFiredCount = s.hasGPSCount = 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MediaStatistics expected;
        expected.totalItems = 1;
        c.expect(expected);
        expected.setPendingCounts();
        EXPECT_EQ(MediaStatistics::compute({c.item}), expected);
    }
}

TEST(MediaStatistics, ComputeIsTheSumOfItemContributions)
{
    const auto items = unlikeItems();
    MediaStatistics sum;
    for (const SessionCullable& item : items)
        addStatistics(sum, MediaStatistics::compute({item}));
    const MediaStatistics computed = MediaStatistics::compute(items);
    EXPECT_EQ(computed, sum);

    // The consequences every computed value keeps.
    std::int64_t ratings = 0;
    for (const auto& entry : computed.countByRating)
        ratings += entry.second;
    std::int64_t labels = 0;
    for (const auto& entry : computed.countByColorLabel)
        labels += entry.second;
    EXPECT_EQ(ratings, computed.detailsLoadedCount);
    EXPECT_EQ(labels, computed.detailsLoadedCount);
    EXPECT_EQ(computed.hasGPSCount + computed.noGPSCount, computed.fullDetailsLoadedCount);
    EXPECT_EQ(computed.photoCount, computed.pairedCount + computed.rawOnlyCount + computed.processedOnlyCount);

    // A few totals checked by hand, so a fault shared by both paths shows.
    EXPECT_EQ(computed.totalItems, 8);
    EXPECT_EQ(computed.detailsLoadedCount, 6);
    EXPECT_EQ(computed.fullDetailsLoadedCount, 4);
    EXPECT_EQ(computed.detailsPendingCount, 2);
    EXPECT_EQ(computed.fullDetailsPendingCount, 4);
    EXPECT_EQ(computed.totalSizeOnDisk, 165'004'511u);
    EXPECT_EQ(computed.photoCount, 5);
    EXPECT_EQ(computed.videoCount, 1);
    EXPECT_EQ(computed.lockedCount, 1);
    EXPECT_EQ(computed.countByFileExtension,
              (MediaStatistics::Histogram<QString>{{"CR3", 1}, {"JPG", 4}, {"MOV", 2}, {"NEF", 1}, {"HEIC", 1}}));
    EXPECT_EQ(computed.countByKeyword, (MediaStatistics::Histogram<QString>{{"Beach", 3}, {"beach", 1}}));
    EXPECT_EQ(computed.countByFocalLength, (MediaStatistics::Histogram<std::int64_t>{{35, 1}, {36, 1}}));
    EXPECT_EQ(computed.countByAperture.size(), 2u);
    EXPECT_EQ(computed.countByCameraModel,
              (MediaStatistics::Histogram<QString>{{"Body X", 1}, {"Body Y", 1}}));
    EXPECT_EQ(computed.countByImageOrientation,
              (MediaStatistics::Histogram<ImageOrientationCategory>{{ImageOrientationCategory::portrait, 1},
                                                                    {ImageOrientationCategory::square, 1}}));
    EXPECT_EQ(computed.flaggedCount, 2);
    EXPECT_EQ(computed.unflaggedCount, 4);
    EXPECT_EQ(computed.favoriteCount, 2);
    EXPECT_EQ(computed.flaggedOrFavoritedOrRejectedCount, 4);
    EXPECT_EQ(computed.ratedOrRejectedCount, 3);
    EXPECT_EQ(computed.noLensCount, 1);
    EXPECT_EQ(computed.flashFiredCount, 1);
    EXPECT_EQ(computed.flashNotFiredCount, 1);
    EXPECT_EQ(computed.hasGPSCount, 1);
    EXPECT_EQ(computed.noGPSCount, 3);
}

TEST(MediaStatistics, RemovingAnItemRestoresTheStatisticsWithoutIt)
{
    const auto items = unlikeItems();
    const MediaStatistics all = MediaStatistics::compute(items);
    for (std::size_t index = 0; index < items.size(); ++index) {
        SCOPED_TRACE(items[index].cullable.ref.rawValue.toStdString());
        auto others = items;
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(index));
        MediaStatistics removed = all;
        removed.accumulate(items[index], -1);
        EXPECT_EQ(withPendingCounts(removed), MediaStatistics::compute(others));

        // And adding it back gives the whole again, with no key left at 0.
        removed.accumulate(items[index], 1);
        EXPECT_EQ(withPendingCounts(removed), all);
    }
}

TEST(MediaStatistics, ReplacingItemsOneByOneEqualsComputingAfresh)
{
    // The session's delta: the old value's contribution out, the new one's in.
    auto before = unlikeItems();
    auto after = before;
    after[0] = SessionCullable(after[0].cullable, details("pair", culling(5, ColorLabel::purple)), true);
    after[1] = SessionCullable(cullable("locked-jpg", {{MediaAssetKind::processed, "png", 7}}));
    after[4] = SessionCullable(after[4].cullable, std::nullopt, std::nullopt);
    MediaStatistics statistics = MediaStatistics::compute(before);
    for (std::size_t index : {0u, 1u, 4u}) {
        statistics.accumulate(before[index], -1);
        statistics.accumulate(after[index], 1);
    }
    EXPECT_EQ(withPendingCounts(statistics), MediaStatistics::compute(after));
}

TEST(MediaStatistics, RemovingUncountedFilesNeverTakesTheSizeBelowZero)
{
    MediaStatistics statistics = MediaStatistics::compute(
        {SessionCullable(cullable("small", {{MediaAssetKind::processed, "jpg", 100}}))});
    // An item whose files were never counted, removed: the size stops at 0.
    statistics.accumulate(SessionCullable(cullable("big", {{MediaAssetKind::raw, "cr3", 1000}})), -1);
    EXPECT_EQ(statistics.totalSizeOnDisk, 0u);

    MediaStatistics empty;
    empty.accumulateAssets(cullable("big", {{MediaAssetKind::raw, "cr3", 1000}, {MediaAssetKind::xmp, "xmp", 5}}), -1);
    EXPECT_EQ(empty.totalSizeOnDisk, 0u);
}

TEST(MediaStatistics, FocalLengthKeysRoundHalvesAwayFromZero)
{
    struct Case {
        double focalLength;
        std::optional<std::int64_t> key;
    };
    const Case cases[] = {
        {35.4, 35},
        {34.6, 35},
        {35.5, 36},
        {35.0, 35},
        {-2.5, -3},
        {0.49, 0},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {1e300, std::nullopt},
        {-1e19, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focalLength);
        EXIFData exif;
        exif.focalLength = c.focalLength;
        MediaStatistics statistics;
        statistics.accumulateEXIF(&exif, 1);
        if (c.key)
            EXPECT_EQ(statistics.countByFocalLength, (MediaStatistics::Histogram<std::int64_t>{{*c.key, 1}}));
        else
            EXPECT_TRUE(statistics.countByFocalLength.empty());
        statistics.accumulateEXIF(&exif, -1);
        EXPECT_EQ(statistics, MediaStatistics());
    }
}

TEST(MediaStatistics, ApertureKeysAreExactFNumbers)
{
    MediaStatistics statistics;
    for (double fNumber : {2.8, 2.80000001, 2.8, 0.0, -0.0}) {
        EXIFData exif;
        exif.fNumber = fNumber;
        statistics.accumulateEXIF(&exif, 1);
    }
    EXPECT_EQ(statistics.countByAperture, (MediaStatistics::Histogram<double>{{0.0, 2}, {2.8, 2}, {2.80000001, 1}}));

    // A NaN f-number is no key at all: counting and removing it leaves nothing.
    EXIFData nan;
    nan.fNumber = std::numeric_limits<double>::quiet_NaN();
    MediaStatistics withNaN;
    withNaN.accumulateEXIF(&nan, 1);
    EXPECT_TRUE(withNaN.countByAperture.empty());
}

TEST(MediaStatistics, FlashStatesSplitIntoFiredAndNotFired)
{
    using F = EXIFData::Flash;
    const F notFired[] = {F::noFlash, F::onDidNotFire, F::off, F::autoDidNotFire, F::noFlashFunction};
    const F fired[] = {F::fired,
                       F::firedReturnNotDetected,
                       F::firedReturnDetected,
                       F::onFired,
                       F::onFiredReturnNotDetected,
                       F::onFiredReturnDetected,
                       F::autoFired,
                       F::autoFiredReturnNotDetected,
                       F::autoFiredReturnDetected,
                       F::firedRedEyeReduction,
                       F::firedRedEyeReturnNotDetected,
                       F::firedRedEyeReturnDetected,
                       F::onFiredRedEyeReduction,
                       F::onFiredRedEyeReturnNotDetected,
                       F::onFiredRedEyeReturnDetected,
                       F::autoFiredRedEyeReduction,
                       F::autoFiredRedEyeReturnNotDetected,
                       F::autoFiredRedEyeReturnDetected};
    for (const auto& [states, expectFired] : {std::pair{std::vector<F>(std::begin(fired), std::end(fired)), true},
                                              std::pair{std::vector<F>(std::begin(notFired), std::end(notFired)), false}}) {
        for (F flash : states) {
            SCOPED_TRACE(static_cast<int>(flash));
            EXIFData exif;
            exif.flash = flash;
            MediaStatistics statistics;
            statistics.accumulateEXIF(&exif, 1);
            EXPECT_EQ(statistics.flashFiredCount, expectFired ? 1 : 0);
            EXPECT_EQ(statistics.flashNotFiredCount, expectFired ? 0 : 1);
        }
    }
    EXPECT_EQ(std::size(fired) + std::size(notFired), 23u);

    MediaStatistics noFlashValue;
    const EXIFData none;
    noFlashValue.accumulateEXIF(&none, 1);
    EXPECT_EQ(noFlashValue.flashFiredCount + noFlashValue.flashNotFiredCount, 0);
}

TEST(MediaStatistics, AdjustCountDropsKeysThatReachZero)
{
    MediaStatistics::Histogram<QString> histogram;
    MediaStatistics::adjustCount(histogram, QStringLiteral("a"), 1);
    MediaStatistics::adjustCount(histogram, QStringLiteral("a"), 1);
    MediaStatistics::adjustCount(histogram, QStringLiteral("b"), -1);
    EXPECT_EQ(histogram, (MediaStatistics::Histogram<QString>{{"a", 2}, {"b", -1}}));
    MediaStatistics::adjustCount(histogram, QStringLiteral("a"), -2);
    MediaStatistics::adjustCount(histogram, QStringLiteral("b"), 1);
    MediaStatistics::adjustCount(histogram, QStringLiteral("c"), 0);
    EXPECT_TRUE(histogram.empty());
}
