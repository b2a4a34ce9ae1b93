#include "Kestrum/sessionmodel/SessionCullable.h"
#include "tests/Kestrum/sessionmodel/SessionModelTestItems.h"
#include "tests/support/UTCDateTime.h"

#include <gtest/gtest.h>

using kestrum::CaptureTimestamp;
using kestrum::EXIFData;
using kestrum::MediaAssetKind;
using kestrum::SessionCullable;
using kestrum::XMPPayload;
using vantrel::test::utc;
using namespace vantrel::test::sessionmodel;

TEST(SessionCullable, DetailsAreCompleteFollowsDetailsUnlessGiven)
{
    struct Case {
        const char* what;
        bool withDetails;
        std::optional<bool> flag;
        bool expected;
    };
    const Case cases[] = {
        {"no details, no flag", false, std::nullopt, false},
        {"details, no flag", true, std::nullopt, true},
        {"details, flag false", true, false, false},
        {"no details, flag true", false, true, true},
        {"no details, flag false", false, false, false},
        {"details, flag true", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SessionCullable item(cullable("a"), c.withDetails ? std::optional(details("a")) : std::nullopt, c.flag);
        EXPECT_EQ(item.detailsAreComplete, c.expected);
        EXPECT_EQ(item.details.has_value(), c.withDetails);
    }
}

namespace {

EXIFData exifDates(std::optional<QDateTime> original, std::optional<QString> originalOffset,
                   std::optional<QDateTime> digitized, std::optional<QString> digitizedOffset)
{
    EXIFData exif;
    exif.dateTimeOriginal = std::move(original);
    exif.offsetTimeOriginal = std::move(originalOffset);
    exif.dateTimeDigitized = std::move(digitized);
    exif.offsetTimeDigitized = std::move(digitizedOffset);
    return exif;
}

XMPPayload metadataDates(std::optional<QDateTime> iptcDateCreated, std::optional<QDateTime> xmpCreateDate)
{
    XMPPayload payload;
    payload.iptcCore.dateCreated = std::move(iptcDateCreated);
    payload.workflow.createDate = std::move(xmpCreateDate);
    return payload;
}

} // namespace

TEST(SessionCullable, CaptureTimestampDerivation)
{
    using K = MediaAssetKind;
    const QDateTime fileEarly = utc(2020, 1, 1, 9);
    const QDateTime fileLate = utc(2020, 1, 2, 9);
    const QDateTime sidecarEarliest = utc(2019, 6, 1);
    const QDateTime original = utc(2021, 5, 4, 12, 30);
    const QDateTime digitized = utc(2021, 5, 4, 12, 31);
    const QDateTime iptcDate = utc(2022, 2, 2);
    const QDateTime xmpDate = utc(2023, 3, 3);
    const QDateTime processedOriginal = utc(2018, 1, 1);

    const std::vector<AssetSpec> rawPlusJPEG{{K::raw, "CR3", 1, false, fileLate},
                                             {K::processed, "JPG", 1, false, fileEarly},
                                             {K::xmp, "xmp", 1, false, sidecarEarliest}};
    const std::vector<AssetSpec> jpegOnly{{K::xmp, "xmp", 1, false, sidecarEarliest},
                                          {K::companion, "aae", 1, false, sidecarEarliest},
                                          {K::processed, "JPG", 1, false, fileLate},
                                          {K::thumbnail, "THM", 1, false, fileEarly}};
    const EXIFData everyOtherDate = exifDates(processedOriginal, QStringLiteral("+01:00"), std::nullopt, std::nullopt);

    struct Case {
        const char* what;
        std::vector<AssetSpec> assets;
        std::optional<kestrum::CullableDetails> details;
        std::optional<CaptureTimestamp> expected;
    };
    const Case cases[] = {
        {"RAW EXIF with only a digitized date keeps its own offset", rawPlusJPEG,
         details("i", std::nullopt, everyOtherDate,
                 exifDates(std::nullopt, QStringLiteral("+09:00"), digitized, QStringLiteral("-05:00"))),
         CaptureTimestamp{digitized, QStringLiteral("-05:00")}},
        {"RAW EXIF original date wins over digitized", rawPlusJPEG,
         details("i", std::nullopt, std::nullopt,
                 exifDates(original, QStringLiteral("+02:00"), digitized, QStringLiteral("-05:00"))),
         CaptureTimestamp{original, QStringLiteral("+02:00")}},
        {"RAW EXIF original date without an offset does not borrow the digitized one", rawPlusJPEG,
         details("i", std::nullopt, std::nullopt, exifDates(original, std::nullopt, digitized, QStringLiteral("-05:00"))),
         CaptureTimestamp{original, std::nullopt}},
        {"RAW item without RAW EXIF ignores processed EXIF, IPTC and XMP dates", rawPlusJPEG,
         details("i", metadataDates(iptcDate, xmpDate), everyOtherDate, std::nullopt),
         CaptureTimestamp{fileEarly, std::nullopt}},
        {"RAW item whose RAW EXIF has no dates falls back to file dates", rawPlusJPEG,
         details("i", metadataDates(iptcDate, xmpDate), everyOtherDate, EXIFData{}),
         CaptureTimestamp{fileEarly, std::nullopt}},
        {"RAW item without details", rawPlusJPEG, std::nullopt, CaptureTimestamp{fileEarly, std::nullopt}},
        {"RAW item without any file date", {{K::raw, "NEF"}}, details("i", metadataDates(iptcDate, xmpDate)),
         std::nullopt},
        {"processed EXIF original date with its offset", jpegOnly,
         details("i", metadataDates(iptcDate, xmpDate), exifDates(original, QStringLiteral("+02:00"), digitized, {})),
         CaptureTimestamp{original, QStringLiteral("+02:00")}},
        {"processed EXIF digitized date", jpegOnly,
         details("i", metadataDates(iptcDate, xmpDate), exifDates({}, {}, digitized, QStringLiteral("+00:00"))),
         CaptureTimestamp{digitized, QStringLiteral("+00:00")}},
        {"IPTC date created when the EXIF has no dates", jpegOnly,
         details("i", metadataDates(iptcDate, xmpDate), EXIFData{}), CaptureTimestamp{iptcDate, std::nullopt}},
        {"IPTC date created without EXIF", jpegOnly, details("i", metadataDates(iptcDate, xmpDate)),
         CaptureTimestamp{iptcDate, std::nullopt}},
        {"XMP create date after IPTC", jpegOnly, details("i", metadataDates(std::nullopt, xmpDate)),
         CaptureTimestamp{xmpDate, std::nullopt}},
        {"details without any date fall back to file dates", jpegOnly, details("i", XMPPayload{}, EXIFData{}),
         CaptureTimestamp{fileEarly, std::nullopt}},
        {"no details: earliest non-sidecar file date, sidecars ignored", jpegOnly, std::nullopt,
         CaptureTimestamp{fileEarly, std::nullopt}},
        {"video with a dated file", {{K::video, "MOV", 1, false, fileLate}, {K::unsupported, "txt", 1, false, {}}},
         std::nullopt, CaptureTimestamp{fileLate, std::nullopt}},
        {"only sidecars carry dates", {{K::xmp, "xmp", 1, false, sidecarEarliest}, {K::processed, "JPG"}},
         std::nullopt, std::nullopt},
        {"no assets, no details", {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SessionCullable item(cullable("i", c.assets), c.details, std::nullopt);
        const auto timestamp = item.captureTimestamp();
        EXPECT_EQ(timestamp, c.expected);
        if (c.expected)
            EXPECT_EQ(item.captureDate(), c.expected->date);
        else
            EXPECT_EQ(item.captureDate(), std::nullopt);
    }
}

TEST(SessionCullable, EqualFileDatesGiveTheFirstListed)
{
    // The same instant in two zones: equal dates, told apart by their zone.
    const QDateTime inUTC = utc(2020, 1, 1, 10);
    const QDateTime inPlusTwo = inUTC.toOffsetFromUtc(2 * 3600);
    const SessionCullable item(cullable("i", {{MediaAssetKind::processed, "JPG", 1, false, inPlusTwo},
                                              {MediaAssetKind::raw, "CR3", 1, false, inUTC}}));
    ASSERT_TRUE(item.captureDate());
    EXPECT_EQ(item.captureDate()->offsetFromUtc(), 2 * 3600);
    EXPECT_EQ(item.captureTimestamp()->utcOffset, std::nullopt);
}

TEST(SessionCullable, EqualityComparesEveryField)
{
    const SessionCullable base(cullable("a", {{MediaAssetKind::raw, "CR3", 10}}), details("a"), true);
    struct Case {
        const char* what;
        SessionCullable other;
        bool equal;
    };
    const Case cases[] = {
        {"same", SessionCullable(cullable("a", {{MediaAssetKind::raw, "CR3", 10}}), details("a"), true), true},
        {"only detailsAreComplete differs",
         SessionCullable(cullable("a", {{MediaAssetKind::raw, "CR3", 10}}), details("a"), false), false},
        {"details absent", SessionCullable(cullable("a", {{MediaAssetKind::raw, "CR3", 10}}), std::nullopt, true),
         false},
        {"details differ",
         SessionCullable(cullable("a", {{MediaAssetKind::raw, "CR3", 10}}), details("a", XMPPayload{}), true), false},
        {"asset size differs", SessionCullable(cullable("a", {{MediaAssetKind::raw, "CR3", 11}}), details("a"), true),
         false},
        {"reference differs", [] {
             auto other = cullable("a", {{MediaAssetKind::raw, "CR3", 10}});
             other.ref = itemRef("b");
             return SessionCullable(other, details("a"), true);
         }(),
         false},
        {"base name differs", [] {
             auto other = cullable("a", {{MediaAssetKind::raw, "CR3", 10}});
             other.baseName = std::nullopt;
             return SessionCullable(other, details("a"), true);
         }(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(base == c.other, c.equal);
        EXPECT_EQ(c.other == base, c.equal);
    }
}
