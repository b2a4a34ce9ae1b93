#include "Kestrum/query/FilterPredicate.h"
#include "Kestrum/query/QueryCalendar.h"

#include "tests/Kestrum/query/FilterTestItems.h"
#include "tests/support/UTCDateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrum;
using vantrel::test::filterTestAsset;
using vantrel::test::FilterTestItem;
using vantrel::test::utc;
using P = FilterPredicate;
using O = FilterOutcome;
using C = Comparison;

namespace {

const QDateTime evaluationNow = utc(2024, 6, 10, 12);

QueryCalendar evaluationCalendar()
{
    return QueryCalendar(QCalendar(), QTimeZone::utc());
}

FilterOutcome evaluated(const FilterPredicate& predicate, const SessionCullable& item,
                        std::optional<MediaEndpointKind> kind = MediaEndpointKind::filesystem)
{
    return predicate.evaluate(item, kind, evaluationNow, evaluationCalendar());
}

XMPPayload richPayload()
{
    XMPPayload payload;
    payload.workflow.rating = 3;
    payload.workflow.label = ColorLabel::red;
    payload.vantrel.isFlagged = true;
    payload.vantrel.isFavorite = true;
    payload.vantrel.stackId = "stack-1";
    payload.vantrel.stackPosition = 0;
    payload.crop.hasCrop = true;
    payload.iptcCore.keywords = std::vector<QString>{"Dog", QStringLiteral("Caf\u00e9")};
    payload.iptcCore.title = AltLang{QStringLiteral("Sunny beach"), std::nullopt};
    return payload;
}

EXIFData richEXIF()
{
    EXIFData exif;
    exif.make = "Canon Inc.";
    exif.model = "EOS R5";
    exif.serialNumber = "0123";
    exif.lensModel = "RF24-70mm F2.8 L IS USM";
    exif.software = "Firmware 1.0";
    exif.iso = 400;
    exif.focalLength = 34.5;
    exif.fNumber = 2.8;
    exif.aperture = 2.97;
    exif.exposureTime = 0.004;
    exif.exposureBiasValue = -0.7;
    exif.exposureProgram = EXIFExposureProgram::aperturePriority;
    exif.meteringMode = EXIFMeteringMode::pattern;
    exif.whiteBalance = EXIFWhiteBalance::automatic;
    exif.flash = EXIFFlash::autoFired;
    exif.gpsLatitude = 52.5;
    exif.gpsLongitude = 13.4;
    exif.imageWidth = 6000;
    exif.imageHeight = 4000;
    exif.orientation = EXIFOrientation::normal;
    exif.dateTimeOriginal = utc(2024, 6, 10, 10);
    exif.dateTimeDigitized = utc(2024, 6, 1);
    return exif;
}

FilterTestItem richItem()
{
    FilterTestItem item;
    auto raw = filterTestAsset(MediaAssetKind::raw, "IMG_0001.CR3");
    raw.finderLabelNumber = 6;
    raw.creationDate = utc(2024, 6, 10, 9);
    auto sidecar = filterTestAsset(MediaAssetKind::xmp, "IMG_0001.xmp");
    sidecar.isUserImmutable = true;
    item.assets = {raw, filterTestAsset(MediaAssetKind::processed, "IMG_0001.JPG"), sidecar};
    item.payload = richPayload();
    item.exif = richEXIF();
    return item;
}

struct EvaluationItems {
    SessionCullable rich = richItem().make();
    SessionCullable loading = [] {
        auto item = richItem();
        item.details = FilterTestItem::Details::incomplete;
        return item.make();
    }();
    SessionCullable unread = [] {
        auto item = richItem();
        item.details = FilterTestItem::Details::absent;
        return item.make();
    }();
    // Complete details without metadata or EXIF.
    SessionCullable bare = [] {
        auto item = richItem();
        item.payload = std::nullopt;
        item.exif = std::nullopt;
        return item.make();
    }();
};

} // namespace

TEST(FilterPredicateEvaluation, EveryKindOnLoadedAndMissingDetails)
{
    const EvaluationItems items;
    const auto sunny = P::textSearch("sunny", SearchField::title, SearchMatchMode::contains);
    // Expected outcomes for: rich details, incomplete details, no details,
    // complete details without metadata or EXIF.
    struct Case {
        FilterPredicate predicate;
        O rich, loading, unread, bare;
    };
    const Case cases[] = {
        {P::rating(C::eq, 3), O::match, O::unknown, O::unknown, O::noMatch},
        {P::rating(C::eq, 0), O::noMatch, O::unknown, O::unknown, O::match},
        {P::rating(C::gte, 1), O::match, O::unknown, O::unknown, O::noMatch},
        {P::flagged(), O::match, O::unknown, O::unknown, O::noMatch},
        {P::unflagged(), O::noMatch, O::unknown, O::unknown, O::match},
        {P::rejected(), O::noMatch, O::unknown, O::unknown, O::noMatch},
        {P::favorited(), O::match, O::unknown, O::unknown, O::noMatch},
        {P::unfavorited(), O::noMatch, O::unknown, O::unknown, O::match},
        {P::colorLabel(ColorLabel::red), O::match, O::unknown, O::unknown, O::noMatch},
        {P::colorLabel(ColorLabel::none), O::noMatch, O::unknown, O::unknown, O::match},
        {P::fileExtension("cr3"), O::match, O::match, O::match, O::match},
        {P::fileExtension("xmp"), O::noMatch, O::noMatch, O::noMatch, O::noMatch},
        {P::paired(), O::match, O::match, O::match, O::match},
        {P::hasRaw(), O::match, O::match, O::match, O::match},
        {P::hasProcessed(), O::match, O::match, O::match, O::match},
        {P::rawOnly(), O::noMatch, O::noMatch, O::noMatch, O::noMatch},
        {P::processedOnly(), O::noMatch, O::noMatch, O::noMatch, O::noMatch},
        {P::cameraMake("canon"), O::match, O::unknown, O::unknown, O::noMatch},
        {P::cameraMake("nikon"), O::noMatch, O::unknown, O::unknown, O::noMatch},
        {P::cameraModel("EOS R5"), O::match, O::unknown, O::unknown, O::noMatch},
        {P::cameraModel("eos r5"), O::noMatch, O::unknown, O::unknown, O::noMatch},
        {P::serialNumber("0123"), O::match, O::unknown, O::unknown, O::noMatch},
        {P::lensModel("RF24-70mm F2.8 L IS USM"), O::match, O::unknown, O::unknown, O::noMatch},
        {P::noLens(), O::noMatch, O::unknown, O::unknown, O::noMatch},
        {P::iso(C::gt, 200), O::match, O::unknown, O::unknown, O::noMatch},
        {P::iso(C::lt, 400), O::noMatch, O::unknown, O::unknown, O::noMatch},
        {P::focalLength(C::eq, 35), O::match, O::unknown, O::unknown, O::noMatch},
        {P::aperture(C::eq, 2.8), O::match, O::unknown, O::unknown, O::noMatch},
        {P::aperture(C::eq, 2.97), O::noMatch, O::unknown, O::unknown, O::noMatch},
        {P::shutterSpeed(C::lte, 0.004), O::match, O::unknown, O::unknown, O::noMatch},
        {P::exposureBias(C::lt, 0), O::match, O::unknown, O::unknown, O::noMatch},
        {P::exposureProgram(EXIFExposureProgram::aperturePriority), O::match, O::unknown, O::unknown, O::noMatch},
        {P::exposureProgram(EXIFExposureProgram::manual), O::noMatch, O::unknown, O::unknown, O::noMatch},
        {P::meteringMode(EXIFMeteringMode::pattern), O::match, O::unknown, O::unknown, O::noMatch},
        {P::whiteBalance(EXIFWhiteBalance::automatic), O::match, O::unknown, O::unknown, O::noMatch},
        {P::software("Firmware 1.0"), O::match, O::unknown, O::unknown, O::noMatch},
        {P::flashFired(true), O::match, O::unknown, O::unknown, O::noMatch},
        {P::flashFired(false), O::noMatch, O::unknown, O::unknown, O::noMatch},
        {P::hasGPS(), O::match, O::unknown, O::unknown, O::noMatch},
        {P::dateRange(std::nullopt, std::nullopt), O::match, O::unknown, O::unknown, O::noMatch},
        {P::relativeDateRange({1, RelativeDateRange::Unit::days}), O::match, O::unknown, O::unknown, O::noMatch},
        {P::imageWidth(C::eq, 6000), O::match, O::unknown, O::unknown, O::noMatch},
        {P::imageHeight(C::neq, 4000), O::noMatch, O::unknown, O::unknown, O::noMatch},
        {P::megapixels(C::eq, 24), O::match, O::unknown, O::unknown, O::noMatch},
        {P::imageOrientation(ImageOrientationCategory::landscape), O::match, O::unknown, O::unknown, O::noMatch},
        {P::locked(), O::match, O::match, O::match, O::match},
        {P::hasStack(), O::match, O::unknown, O::unknown, O::noMatch},
        {P::stackPosition(C::eq, 1), O::match, O::unknown, O::unknown, O::noMatch},
        {P::isVideo(), O::noMatch, O::noMatch, O::noMatch, O::noMatch},
        {P::hasCrop(), O::match, O::unknown, O::unknown, O::noMatch},
        {P::finderTag(FinderLabel::red), O::match, O::match, O::match, O::match},
        {P::finderTag(FinderLabel::none), O::noMatch, O::noMatch, O::noMatch, O::noMatch},
        {P::keyword("Dog"), O::match, O::unknown, O::unknown, O::noMatch},
        {P::keyword("dog"), O::noMatch, O::unknown, O::unknown, O::noMatch},
        {P::keyword(QStringLiteral("Cafe\u0301")), O::match, O::unknown, O::unknown, O::noMatch},
        {sunny, O::match, O::unknown, O::unknown, O::noMatch},
        {P::negation(sunny), O::noMatch, O::unknown, O::unknown, O::match},
        {P::negation(P::negation(sunny)), O::match, O::unknown, O::unknown, O::noMatch},
        {P::negation(P::hasRaw()), O::noMatch, O::noMatch, O::noMatch, O::noMatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Json(c.predicate).dump());
        EXPECT_EQ(evaluated(c.predicate, items.rich), c.rich);
        EXPECT_EQ(evaluated(c.predicate, items.loading), c.loading);
        EXPECT_EQ(evaluated(c.predicate, items.unread), c.unread);
        EXPECT_EQ(evaluated(c.predicate, items.bare), c.bare);
    }
}

TEST(FilterPredicateEvaluation, CaptureDatesFromThePhotosLibraryNeedNoDetails)
{
    const EvaluationItems items;
    const auto today = P::relativeDateRange({1, RelativeDateRange::Unit::days});
    const auto june = P::dateRange(utc(2024, 6, 1), utc(2024, 6, 30));
    for (const auto& predicate : {today, june}) {
        EXPECT_EQ(evaluated(predicate, items.unread), O::unknown);
        // The library's capture timestamp (here the files' creation date).
        EXPECT_EQ(evaluated(predicate, items.unread, MediaEndpointKind::applePhotos), O::match);
        EXPECT_EQ(evaluated(predicate, items.loading, MediaEndpointKind::applePhotos), O::match);
        // Other EXIF predicates still wait for the details.
        EXPECT_EQ(evaluated(P::hasGPS(), items.unread, MediaEndpointKind::applePhotos), O::unknown);
    }
    FilterTestItem undated;
    undated.details = FilterTestItem::Details::absent;
    EXPECT_EQ(evaluated(today, undated.make(), MediaEndpointKind::applePhotos), O::noMatch);
}

TEST(FilterPredicateEvaluation, FlagsRatingsAndRejection)
{
    struct Case {
        const char* what;
        std::optional<qint64> rating;
        std::optional<bool> flagged;
        O isFlagged, isUnflagged, isRejected;
    };
    const Case cases[] = {
        {"nothing set", std::nullopt, std::nullopt, O::noMatch, O::match, O::noMatch},
        {"rated 0", 0, false, O::noMatch, O::match, O::noMatch},
        {"rejected", -1, std::nullopt, O::noMatch, O::noMatch, O::match},
        {"flagged and rejected", -1, true, O::match, O::noMatch, O::match},
        {"flagged", 5, true, O::match, O::noMatch, O::noMatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilterTestItem source;
        source.payload = XMPPayload{};
        source.payload->workflow.rating = c.rating;
        source.payload->vantrel.isFlagged = c.flagged;
        const SessionCullable item = source.make();
        EXPECT_EQ(evaluated(P::flagged(), item), c.isFlagged);
        EXPECT_EQ(evaluated(P::unflagged(), item), c.isUnflagged);
        EXPECT_EQ(evaluated(P::rejected(), item), c.isRejected);
    }
}

TEST(FilterPredicateEvaluation, NumericEdges)
{
    const auto withEXIF = [](auto change) {
        FilterTestItem source;
        source.exif = EXIFData{};
        change(*source.exif);
        return source.make();
    };
    struct Case {
        const char* what;
        SessionCullable item;
        FilterPredicate predicate;
        O expected;
    };
    const Case cases[] = {
        {"34.5 mm rounds up", withEXIF([](EXIFData& e) { e.focalLength = 34.5; }), P::focalLength(C::eq, 35), O::match},
        {"-0.5 mm rounds away from zero", withEXIF([](EXIFData& e) { e.focalLength = -0.5; }),
         P::focalLength(C::eq, -1), O::match},
        {"34.4 mm rounds down", withEXIF([](EXIFData& e) { e.focalLength = 34.4; }), P::focalLength(C::eq, 34),
         O::match},
        {"a focal length that is not a number", withEXIF([](EXIFData& e) { e.focalLength = std::nan(""); }),
         P::focalLength(C::neq, 35), O::noMatch},
        {"a focal length beyond 64 bits", withEXIF([](EXIFData& e) { e.focalLength = 1e30; }), P::focalLength(C::gt, 0),
         O::noMatch},
        {"6000 x 4000 is 24 megapixels", withEXIF([](EXIFData& e) {
             e.imageWidth = 6000;
             e.imageHeight = 4000;
         }),
         P::megapixels(C::eq, 24), O::match},
        {"megapixels need both sizes", withEXIF([](EXIFData& e) { e.imageWidth = 6000; }), P::megapixels(C::gte, 0),
         O::noMatch},
        {"a pixel count beyond 64 bits", withEXIF([](EXIFData& e) {
             e.imageWidth = std::numeric_limits<qint64>::max();
             e.imageHeight = 2;
         }),
         P::megapixels(C::gt, 0), O::noMatch},
        {"a turned portrait frame is landscape", withEXIF([](EXIFData& e) {
             e.imageWidth = 4000;
             e.imageHeight = 6000;
             e.orientation = EXIFOrientation::rotate90CW;
         }),
         P::imageOrientation(ImageOrientationCategory::landscape), O::match},
        {"no size, no orientation category", withEXIF([](EXIFData&) {}),
         P::imageOrientation(ImageOrientationCategory::square), O::noMatch},
        {"the aperture predicate reads the f-number", withEXIF([](EXIFData& e) { e.aperture = 2.8; }),
         P::aperture(C::eq, 2.8), O::noMatch},
        {"an absent ISO compares with nothing", withEXIF([](EXIFData&) {}), P::iso(C::neq, 100), O::noMatch},
        {"an empty lens text counts as a lens", withEXIF([](EXIFData& e) { e.lensModel = ""; }), P::noLens(),
         O::noMatch},
        {"no lens text", withEXIF([](EXIFData&) {}), P::noLens(), O::match},
        {"make containment ignores case only", withEXIF([](EXIFData& e) { e.make = "NIKON CORPORATION"; }),
         P::cameraMake("nikon corp"), O::match},
        {"an empty make text is contained nowhere", withEXIF([](EXIFData& e) { e.make = "Sony"; }), P::cameraMake(""),
         O::noMatch},
        {"models compare as composed texts", withEXIF([](EXIFData& e) { e.model = QStringLiteral("Caf\u00e9"); }),
         P::cameraModel(QStringLiteral("Cafe\u0301")), O::match},
        {"GPS needs both coordinates", withEXIF([](EXIFData& e) { e.gpsLatitude = 1; }), P::hasGPS(), O::noMatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(evaluated(c.predicate, c.item), c.expected);
    }
}

TEST(FilterPredicateEvaluation, StacksAndLabels)
{
    const auto withPayload = [](auto change) {
        FilterTestItem source;
        source.payload = XMPPayload{};
        change(*source.payload);
        return source.make();
    };
    const auto first = withPayload([](XMPPayload& p) {
        p.vantrel.stackId = "";
        p.vantrel.stackPosition = 0;
    });
    EXPECT_EQ(evaluated(P::hasStack(), first), O::match);
    EXPECT_EQ(evaluated(P::stackPosition(C::eq, 1), first), O::match);
    EXPECT_EQ(evaluated(P::stackPosition(C::eq, 0), first), O::noMatch);
    const auto positionOnly = withPayload([](XMPPayload& p) { p.vantrel.stackPosition = 2; });
    EXPECT_EQ(evaluated(P::hasStack(), positionOnly), O::noMatch);
    EXPECT_EQ(evaluated(P::stackPosition(C::gte, 1), positionOnly), O::noMatch);
    const auto last = withPayload([](XMPPayload& p) {
        p.vantrel.stackId = "s";
        p.vantrel.stackPosition = std::numeric_limits<qint64>::max();
    });
    EXPECT_EQ(evaluated(P::stackPosition(C::gt, 0), last), O::noMatch);

    const auto unlabeled = withPayload([](XMPPayload&) {});
    EXPECT_EQ(evaluated(P::colorLabel(ColorLabel::none), unlabeled), O::match);
    const auto blue = withPayload([](XMPPayload& p) { p.workflow.label = ColorLabel::blue; });
    EXPECT_EQ(evaluated(P::colorLabel(ColorLabel::blue), blue), O::match);
    EXPECT_EQ(evaluated(P::colorLabel(ColorLabel::none), blue), O::noMatch);
    const auto noKeywords = withPayload([](XMPPayload& p) { p.crop.hasCrop = false; });
    EXPECT_EQ(evaluated(P::keyword(""), noKeywords), O::noMatch);
    EXPECT_EQ(evaluated(P::hasCrop(), noKeywords), O::noMatch);

    FilterTestItem unlabeledFiles;
    EXPECT_EQ(evaluated(P::finderTag(FinderLabel::none), unlabeledFiles.make()), O::match);
}

TEST(FilterPredicateEvaluation, FileKinds)
{
    using K = MediaAssetKind;
    struct Case {
        const char* what;
        std::vector<K> kinds;
        bool paired, rawOnly, processedOnly, isVideo;
    };
    const Case cases[] = {
        {"RAW and JPEG", {K::raw, K::processed, K::xmp}, true, false, false, false},
        {"RAW only", {K::raw, K::xmp}, false, true, false, false},
        {"JPEG only", {K::processed}, false, false, true, false},
        {"video", {K::video, K::xmp}, false, false, false, true},
        {"video beside a photo", {K::video, K::processed}, false, false, true, false},
        {"no files", {}, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilterTestItem source;
        source.details = FilterTestItem::Details::absent;
        source.assets.clear();
        int n = 0;
        for (const K kind : c.kinds)
            source.assets.push_back(filterTestAsset(kind, QStringLiteral("f%1.%2").arg(n++).arg(toString(kind))));
        const SessionCullable item = source.make();
        EXPECT_EQ(evaluated(P::paired(), item), filterOutcome(c.paired));
        EXPECT_EQ(evaluated(P::rawOnly(), item), filterOutcome(c.rawOnly));
        EXPECT_EQ(evaluated(P::processedOnly(), item), filterOutcome(c.processedOnly));
        EXPECT_EQ(evaluated(P::isVideo(), item), filterOutcome(c.isVideo));
        EXPECT_EQ(evaluated(P::locked(), item), O::noMatch);
    }
}

TEST(FilterPredicateEvaluation, FlashValues)
{
    const std::vector<EXIFFlash> notFired{EXIFFlash::noFlash, EXIFFlash::onDidNotFire, EXIFFlash::off,
                                          EXIFFlash::autoDidNotFire, EXIFFlash::noFlashFunction};
    for (const auto& c : exifEnumTable<EXIFFlash>()) {
        SCOPED_TRACE(displayName(c.value).toStdString());
        FilterTestItem source;
        source.exif = EXIFData{};
        source.exif->flash = c.value;
        const bool fired = std::find(notFired.begin(), notFired.end(), c.value) == notFired.end();
        EXPECT_EQ(evaluated(P::flashFired(true), source.make()), filterOutcome(fired));
        EXPECT_EQ(evaluated(P::flashFired(false), source.make()), filterOutcome(!fired));
    }
    FilterTestItem noFlashValue;
    noFlashValue.exif = EXIFData{};
    EXPECT_EQ(evaluated(P::flashFired(true), noFlashValue.make()), O::noMatch);
    EXPECT_EQ(evaluated(P::flashFired(false), noFlashValue.make()), O::noMatch);
}

TEST(FilterPredicateEvaluation, CaptureDateRanges)
{
    const auto capturedAt = [](std::optional<QDateTime> original, std::optional<QDateTime> digitized) {
        FilterTestItem source;
        source.exif = EXIFData{};
        source.exif->dateTimeOriginal = original;
        source.exif->dateTimeDigitized = digitized;
        source.exif->offsetTimeOriginal = "+09:00";
        return source.make();
    };
    const QDateTime at = utc(2024, 6, 9, 12);
    const auto item = capturedAt(at, utc(2020, 1, 1));
    const auto digitizedOnly = capturedAt(std::nullopt, at);
    const auto undated = capturedAt(std::nullopt, std::nullopt);
    struct Case {
        const char* what;
        const SessionCullable& item;
        FilterPredicate predicate;
        O expected;
    };
    const Case cases[] = {
        {"open at both ends", item, P::dateRange(std::nullopt, std::nullopt), O::match},
        {"start equal to the date", item, P::dateRange(at, std::nullopt), O::match},
        {"end equal to the date", item, P::dateRange(std::nullopt, at), O::match},
        {"a millisecond after the end", item, P::dateRange(std::nullopt, at.addMSecs(-1)), O::noMatch},
        {"a millisecond before the start", item, P::dateRange(at.addMSecs(1), std::nullopt), O::noMatch},
        {"the digitized date stands in", digitizedOnly, P::dateRange(at, at), O::match},
        {"no date", undated, P::dateRange(std::nullopt, std::nullopt), O::noMatch},
        {"captured 24 hours ago to the instant", item, P::relativeDateRange({24, RelativeDateRange::Unit::hours}),
         O::match},
        {"23 hours do not reach back", item, P::relativeDateRange({23, RelativeDateRange::Unit::hours}), O::noMatch},
        {"no interval for 0", item, P::relativeDateRange({0, RelativeDateRange::Unit::days}), O::noMatch},
        {"two days reach yesterday", item, P::relativeDateRange({2, RelativeDateRange::Unit::days}), O::match},
        {"one day is only today", item, P::relativeDateRange({1, RelativeDateRange::Unit::days}), O::noMatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(evaluated(c.predicate, c.item), c.expected);
    }
    // Captured exactly now: outside the hours, inside today.
    const auto now = capturedAt(evaluationNow, std::nullopt);
    EXPECT_EQ(evaluated(P::relativeDateRange({24, RelativeDateRange::Unit::hours}), now), O::noMatch);
    EXPECT_EQ(evaluated(P::relativeDateRange({1, RelativeDateRange::Unit::days}), now), O::match);
}

TEST(FilterPredicate, ConstructionEqualityAndHashing)
{
    EXPECT_EQ(P(P::Kind::hasRaw), P::hasRaw());
    EXPECT_THROW(P(P::Kind::rating), std::invalid_argument);
    EXPECT_THROW(P(P::Kind::negation), std::invalid_argument);

    EXPECT_EQ(P::rating(C::gte, 3), P::rating(C::gte, 3));
    EXPECT_NE(P::rating(C::gte, 3), P::rating(C::gt, 3));
    EXPECT_NE(P::rating(C::gte, 3), P::iso(C::gte, 3));
    EXPECT_EQ(P::aperture(C::eq, 0.0), P::aperture(C::eq, -0.0));
    EXPECT_EQ(qHash(P::aperture(C::eq, 0.0)), qHash(P::aperture(C::eq, -0.0)));
    EXPECT_NE(P::aperture(C::eq, std::nan("")), P::aperture(C::eq, std::nan("")));
    EXPECT_EQ(P::keyword(QStringLiteral("caf\u00e9")), P::keyword(QStringLiteral("cafe\u0301")));
    EXPECT_EQ(qHash(P::keyword(QStringLiteral("caf\u00e9"))), qHash(P::keyword(QStringLiteral("cafe\u0301"))));
    EXPECT_NE(P::keyword("a"), P::software("a"));
    EXPECT_EQ(P::negation(P::negation(P::hasRaw())), P::negation(P::negation(P::hasRaw())));
    EXPECT_NE(P::negation(P::hasRaw()), P::negation(P::hasProcessed()));
    EXPECT_EQ(qHash(P::negation(P::hasRaw())), qHash(P::negation(P::hasRaw())));
    EXPECT_EQ(P::dateRange(utc(2024, 1, 1), std::nullopt),
              P::dateRange(utc(2024, 1, 1).toOffsetFromUtc(3600), std::nullopt));
    EXPECT_NE(P::dateRange(utc(2024, 1, 1), std::nullopt), P::dateRange(std::nullopt, utc(2024, 1, 1)));
    EXPECT_EQ(P::textSearch("x", SearchField::title, SearchMatchMode::contains),
              P::textSearch("x", SearchField::title, SearchMatchMode::contains));
    EXPECT_NE(P::textSearch("x", SearchField::title, SearchMatchMode::contains),
              P::textSearch("x", SearchField::caption, SearchMatchMode::contains));

    const auto inner = P::keyword("k");
    const auto negated = P::negation(inner);
    ASSERT_NE(negated.inner(), nullptr);
    EXPECT_EQ(*negated.inner(), inner);
    EXPECT_EQ(negated.text(), nullptr);
}
