#include "Kestrum/query/CullableSortValues.h"
#include "Kestrum/query/CullableSorter.h"

#include "tests/support/TestEndpoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace kestrum;

namespace {

const QTimeZone sorterZone = QTimeZone::utc();

// An item named `name` with one processed file that has no extension, size
// or dates: every key but the file name and favourite status has no value.
SessionCullable sorterItem(const QString& name, const QString& folder = QStringLiteral("p"))
{
    Cullable cullable;
    cullable.ref = CullableRef{vantrel::test::testEndpoint, "file:///" + folder + "/" + name};
    cullable.baseName = name;
    cullable.assets.emplace_back(MediaAssetRef{cullable.ref.endpointID, cullable.ref.rawValue + "/main"},
                                 MediaAssetKind::processed, std::nullopt, std::nullopt);
    return SessionCullable(cullable);
}

CullableDetails& sorterDetails(SessionCullable& item)
{
    if (!item.details) {
        CullableDetails details;
        details.ref = item.cullable.ref;
        item.details = details;
        item.detailsAreComplete = true;
    }
    return *item.details;
}

EXIFData& sorterEXIF(SessionCullable& item)
{
    auto& details = sorterDetails(item);
    if (!details.exif)
        details.exif = MediaAssetEXIFData{};
    return details.exif->data;
}

XMPPayload& sorterPayload(SessionCullable& item)
{
    auto& details = sorterDetails(item);
    if (!details.metadata) {
        CullableMetadata metadata;
        metadata.ref = item.cullable.ref;
        details.metadata = metadata;
    }
    return details.metadata->payload;
}

MediaAsset sorterAsset(const SessionCullable& item, const QString& file, MediaAssetKind kind,
                       std::optional<qint64> size = std::nullopt, std::optional<QDateTime> modified = std::nullopt)
{
    return MediaAsset(MediaAssetRef{item.cullable.ref.endpointID, item.cullable.ref.rawValue + "/" + file}, kind, file,
                      std::nullopt, size, false, {}, std::nullopt, std::nullopt, modified);
}

QDateTime sorterUTC(int year, int month = 1, int day = 1, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC);
}

std::vector<QString> sorterNames(const std::vector<SessionCullable>& items)
{
    std::vector<QString> out;
    for (const auto& item : items)
        out.push_back(item.cullable.baseName.value_or(QStringLiteral("<none>")));
    return out;
}

// Sorted by the projector's path (values computed once) and, as a check,
// by a plain stable sort over the per-call ordering; both must agree.
std::vector<QString> sorterSortedNames(std::vector<SessionCullable> items, const CullableSortDescriptor& descriptor)
{
    auto byCall = items;
    std::stable_sort(byCall.begin(), byCall.end(), [&](const SessionCullable& a, const SessionCullable& b) {
        return CullableSorter::areInIncreasingOrder(a, b, descriptor, sorterZone);
    });
    CullableSorter::sort(items, descriptor, sorterZone);
    EXPECT_EQ(sorterNames(items), sorterNames(byCall));
    return sorterNames(items);
}

std::vector<QString> sorterSortedNames(const std::vector<SessionCullable>& items, SortKey key, SortOrder order)
{
    return sorterSortedNames(items, CullableSortDescriptor{key, order, CaptureDateSortMode::chronological});
}

// Gives an item the key's low (1) or high (2) value, or leaves it without
// one (0) in the way named by the case.
using SorterLevelSetter = std::function<void(SessionCullable&, int)>;

template <typename T> std::optional<T> sorterLevel(int level, T low, T high)
{
    if (level == 0)
        return std::nullopt;
    return level == 1 ? low : high;
}

TEST(CullableSorterTest, EveryKeyPutsAbsentLastAndBreaksTiesByName)
{
    struct Case {
        SortKey key;
        const char* absentMeans;
        SorterLevelSetter set;
    };
    const Case cases[] = {
        {SortKey::captureDate, "no details and no file dates",
         [](SessionCullable& item, int level) {
             if (level)
                 sorterEXIF(item).dateTimeOriginal = sorterLevel(level, sorterUTC(2020), sorterUTC(2021));
         }},
        {SortKey::modificationDate, "no file dates",
         [](SessionCullable& item, int level) {
             item.cullable.assets = {sorterAsset(item, "a.jpg", MediaAssetKind::processed, 1,
                                                 sorterLevel(level, sorterUTC(2020), sorterUTC(2021)))};
         }},
        {SortKey::fileType, "only a sidecar",
         [](SessionCullable& item, int level) {
             if (level == 0)
                 item.cullable.assets = {sorterAsset(item, "a.xmp", MediaAssetKind::xmp)};
             else
                 item.cullable.assets = {sorterAsset(item, level == 1 ? "a.cr3" : "a.jpg",
                                                     level == 1 ? MediaAssetKind::raw : MediaAssetKind::processed)};
         }},
        {SortKey::rating, "metadata without a rating",
         [](SessionCullable& item, int level) {
             sorterPayload(item).workflow.rating = sorterLevel<std::int64_t>(level, -1, 4);
         }},
        {SortKey::fileSize, "a file without a size",
         [](SessionCullable& item, int level) {
             item.cullable.assets = {
                 sorterAsset(item, "a.jpg", MediaAssetKind::processed, 100),
                 sorterAsset(item, "a.xmp", MediaAssetKind::xmp, sorterLevel<qint64>(level, 5, 50))};
         }},
        {SortKey::iso, "EXIF without the value",
         [](SessionCullable& item, int level) { sorterEXIF(item).iso = sorterLevel<qint64>(level, 100, 400); }},
        {SortKey::cameraMake, "details without EXIF",
         [](SessionCullable& item, int level) {
             sorterDetails(item);
             if (level)
                 sorterEXIF(item).make = sorterLevel<QString>(level, "Canon", "Nikon");
         }},
        {SortKey::cameraModel, "EXIF without the value",
         [](SessionCullable& item, int level) {
             sorterEXIF(item).model = sorterLevel<QString>(level, "EOS R5", "Z 9");
         }},
        {SortKey::lensModel, "EXIF without the value",
         [](SessionCullable& item, int level) {
             sorterEXIF(item).lensModel = sorterLevel<QString>(level, "", "RF 50mm");
         }},
        {SortKey::focalLength, "EXIF without the value",
         [](SessionCullable& item, int level) { sorterEXIF(item).focalLength = sorterLevel(level, 35.0, 85.0); }},
        {SortKey::focalLength35mm, "EXIF without the value",
         [](SessionCullable& item, int level) {
             sorterEXIF(item).focalLengthIn35mm = sorterLevel<qint64>(level, 28, 50);
         }},
        {SortKey::aperture, "only the APEX aperture value",
         [](SessionCullable& item, int level) {
             // The f-number counts, not the APEX value (set the other way round).
             sorterEXIF(item).aperture = level == 1 ? 5.0 : 1.0;
             sorterEXIF(item).fNumber = sorterLevel(level, 1.8, 5.6);
         }},
        {SortKey::shutterSpeed, "EXIF without the value",
         [](SessionCullable& item, int level) { sorterEXIF(item).exposureTime = sorterLevel(level, 0.001, 0.5); }},
        {SortKey::exposureBias, "EXIF without the value",
         [](SessionCullable& item, int level) { sorterEXIF(item).exposureBiasValue = sorterLevel(level, -1.0, 0.7); }},
        {SortKey::imageWidth, "EXIF without the value",
         [](SessionCullable& item, int level) {
             sorterEXIF(item).imageWidth = sorterLevel<qint64>(level, 4000, 6000);
         }},
        {SortKey::imageHeight, "EXIF without the value",
         [](SessionCullable& item, int level) {
             sorterEXIF(item).imageHeight = sorterLevel<qint64>(level, 3000, 4000);
         }},
        {SortKey::megapixels, "a width without a height",
         [](SessionCullable& item, int level) {
             // 5472 x 3648 = 19,961,856 before 6000 x 4000 = 24,000,000.
             sorterEXIF(item).imageWidth = level == 2 ? 6000 : 5472;
             sorterEXIF(item).imageHeight = sorterLevel<qint64>(level, 3648, 4000);
         }},
        {SortKey::colorLabel, "metadata without a label",
         [](SessionCullable& item, int level) {
             sorterPayload(item).workflow.label = sorterLevel(level, ColorLabel::red, ColorLabel::none);
         }},
        {SortKey::flagStatus, "no details",
         [](SessionCullable& item, int level) {
             if (level)
                 sorterPayload(item).vantrel.isFlagged = level == 2;
             if (level == 1)
                 sorterPayload(item).workflow.rating = -1;
         }},
        {SortKey::title, "a title without its default text",
         [](SessionCullable& item, int level) {
             sorterPayload(item).iptcCore.title = AltLang{sorterLevel<QString>(level, "Apple", "apple"), std::nullopt};
         }},
        {SortKey::creator, "an empty creator list",
         [](SessionCullable& item, int level) {
             sorterPayload(item).iptcCore.creatorNames =
                 level == 0 ? std::vector<QString>{} : std::vector<QString>{level == 1 ? "Ann" : "Bo", "Aaron"};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.key).toStdString() + ", absent: " + c.absentMeans);
        // Input order deliberately differs from every expected order.
        std::vector<SessionCullable> items{sorterItem("w"), sorterItem("IMG_10"), sorterItem("z"), sorterItem("y"),
                                           sorterItem("IMG_2")};
        const int levels[] = {0, 2, 0, 1, 2};
        for (std::size_t i = 0; i < items.size(); ++i)
            c.set(items[i], levels[i]);
        EXPECT_EQ(sorterSortedNames(items, c.key, SortOrder::ascending),
                  (std::vector<QString>{"y", "IMG_2", "IMG_10", "w", "z"}));
        EXPECT_EQ(sorterSortedNames(items, c.key, SortOrder::descending),
                  (std::vector<QString>{"IMG_10", "IMG_2", "y", "z", "w"}));
    }
}

TEST(CullableSorterTest, FileNameAndFavouriteOrders)
{
    std::vector<SessionCullable> items{sorterItem("IMG_10"), sorterItem("img_9"), sorterItem("IMG_2", "b"),
                                       sorterItem("IMG_2", "a")};
    items.push_back(sorterItem("unnamed"));
    items.back().cullable.baseName.reset();
    // Same base name in two folders: the references decide.
    EXPECT_EQ(sorterSortedNames(items, SortKey::fileName, SortOrder::ascending),
              (std::vector<QString>{"<none>", "IMG_2", "IMG_2", "img_9", "IMG_10"}));
    auto ascending = items;
    CullableSorter::sort(ascending, {SortKey::fileName, SortOrder::ascending, CaptureDateSortMode::chronological});
    EXPECT_TRUE(ascending[1].cullable.ref.rawValue.contains("/a/"));
    auto descending = items;
    CullableSorter::sort(descending, {SortKey::fileName, SortOrder::descending, CaptureDateSortMode::chronological});
    EXPECT_EQ(sorterNames(descending), (std::vector<QString>{"IMG_10", "img_9", "IMG_2", "IMG_2", "<none>"}));
    EXPECT_TRUE(descending[2].cullable.ref.rawValue.contains("/b/"));

    // No details counts as not a favourite.
    std::vector<SessionCullable> favourites{sorterItem("b"), sorterItem("fav2"), sorterItem("a"), sorterItem("fav1")};
    sorterPayload(favourites[1]).vantrel.isFavorite = true;
    sorterPayload(favourites[2]).vantrel.isFavorite = false;
    sorterPayload(favourites[3]).vantrel.isFavorite = true;
    EXPECT_EQ(sorterSortedNames(favourites, SortKey::favoriteStatus, SortOrder::ascending),
              (std::vector<QString>{"a", "b", "fav1", "fav2"}));
    EXPECT_EQ(sorterSortedNames(favourites, SortKey::favoriteStatus, SortOrder::descending),
              (std::vector<QString>{"fav2", "fav1", "b", "a"}));
}

TEST(CullableSorterTest, KeyEdgeCases)
{
    // ISO: values, then the item without EXIF, both ways.
    std::vector<SessionCullable> iso{sorterItem("a"), sorterItem("b"), sorterItem("c"), sorterItem("d")};
    sorterEXIF(iso[0]).iso = 100;
    sorterEXIF(iso[1]).iso = 400;
    sorterDetails(iso[2]);
    sorterEXIF(iso[3]).iso = 200;
    EXPECT_EQ(sorterSortedNames(iso, SortKey::iso, SortOrder::descending), (std::vector<QString>{"b", "d", "a", "c"}));
    EXPECT_EQ(sorterSortedNames(iso, SortKey::iso, SortOrder::ascending), (std::vector<QString>{"a", "d", "b", "c"}));

    // Flag status: rejected wins over the flag; details without metadata
    // count as plain; no details come last.
    std::vector<SessionCullable> flags{sorterItem("none"), sorterItem("flagged"), sorterItem("noMetadata"),
                                       sorterItem("rejectedFlagged"), sorterItem("plain")};
    sorterPayload(flags[1]).vantrel.isFlagged = true;
    sorterDetails(flags[2]);
    sorterPayload(flags[3]).vantrel.isFlagged = true;
    sorterPayload(flags[3]).workflow.rating = -1;
    sorterPayload(flags[4]).workflow.rating = 3;
    EXPECT_EQ(sorterSortedNames(flags, SortKey::flagStatus, SortOrder::ascending),
              (std::vector<QString>{"rejectedFlagged", "noMetadata", "plain", "flagged", "none"}));
    EXPECT_EQ(flagStatusRank(flags[0]), std::nullopt);
    EXPECT_EQ(flagStatusRank(flags[2]), 0);

    // Colour labels by case position; `none` is a value, no label is not.
    std::vector<SessionCullable> labels{sorterItem("unlabelled"), sorterItem("none"), sorterItem("purple"),
                                        sorterItem("red")};
    sorterPayload(labels[0]);
    sorterPayload(labels[1]).workflow.label = ColorLabel::none;
    sorterPayload(labels[2]).workflow.label = ColorLabel::purple;
    sorterPayload(labels[3]).workflow.label = ColorLabel::red;
    EXPECT_EQ(sorterSortedNames(labels, SortKey::colorLabel, SortOrder::ascending),
              (std::vector<QString>{"red", "purple", "none", "unlabelled"}));

    // Texts: code-point order after NFC, case-sensitive; canonically equal
    // texts tie and fall back to the name.
    std::vector<SessionCullable> titles{sorterItem("t1"), sorterItem("t2"), sorterItem("t3"),
                                        sorterItem("t4"), sorterItem("t5"), sorterItem("t6")};
    const QString texts[] = {"apple",
                             "Zebra",
                             QString::fromUtf8("caf\u00e9"),
                             QString::fromUtf8("cafe\u0301"),
                             QString::fromUtf8("\U0001F600"),
                             QString(QChar(0xE000))};
    for (int i = 0; i < 6; ++i)
        sorterPayload(titles[i]).iptcCore.title = AltLang{texts[i], std::nullopt};
    EXPECT_EQ(sorterSortedNames(titles, SortKey::title, SortOrder::ascending),
              (std::vector<QString>{"t2", "t1", "t3", "t4", "t6", "t5"}));
    EXPECT_EQ(sorterSortedNames(titles, SortKey::title, SortOrder::descending),
              (std::vector<QString>{"t5", "t6", "t4", "t3", "t1", "t2"}));

    // A product beyond 64 bits has no value; a NaN is neither before nor
    // after anything.
    std::vector<SessionCullable> huge{sorterItem("huge"), sorterItem("small")};
    sorterEXIF(huge[0]).imageWidth = std::numeric_limits<qint64>::max() / 2;
    sorterEXIF(huge[0]).imageHeight = 3;
    sorterEXIF(huge[1]).imageWidth = 1;
    sorterEXIF(huge[1]).imageHeight = 1;
    EXPECT_EQ(sorterSortedNames(huge, SortKey::megapixels, SortOrder::descending),
              (std::vector<QString>{"small", "huge"}));
    std::vector<SessionCullable> nan{sorterItem("a"), sorterItem("b")};
    sorterEXIF(nan[0]).focalLength = std::nan("");
    sorterEXIF(nan[1]).focalLength = 50.0;
    const CullableSortDescriptor byFocal{SortKey::focalLength, SortOrder::ascending,
                                         CaptureDateSortMode::chronological};
    EXPECT_FALSE(CullableSorter::areInIncreasingOrder(nan[0], nan[1], byFocal, sorterZone));
    EXPECT_FALSE(CullableSorter::areInIncreasingOrder(nan[1], nan[0], byFocal, sorterZone));
}

TEST(CullableSorterTest, FileValues)
{
    auto item = sorterItem("a");
    struct Case {
        const char* name;
        std::vector<MediaAsset> assets;
        std::optional<QString> fileType;
        std::optional<QDateTime> modified;
    };
    const Case cases[] = {
        {"RAW before processed, sidecars left out",
         {sorterAsset(item, "a.jpg", MediaAssetKind::processed, 1, sorterUTC(2020)),
          sorterAsset(item, "a.xmp", MediaAssetKind::xmp, 1, sorterUTC(2024)),
          sorterAsset(item, "a.cr3", MediaAssetKind::raw, 1, sorterUTC(2021))},
         "CR3+JPG",
         sorterUTC(2021)},
        {"within a kind case-insensitively, each text once",
         {sorterAsset(item, "a.JPG", MediaAssetKind::processed), sorterAsset(item, "a.jpeg", MediaAssetKind::processed),
          sorterAsset(item, "b.jpg", MediaAssetKind::processed),
          sorterAsset(item, "a.pp3", MediaAssetKind::companion, 1, sorterUTC(2030))},
         "JPEG+JPG",
         std::nullopt},
        {"a lone DNG", {sorterAsset(item, "a.dng", MediaAssetKind::raw)}, "DNG", std::nullopt},
        {"video after processed",
         {sorterAsset(item, "a.mov", MediaAssetKind::video), sorterAsset(item, "a.heic", MediaAssetKind::processed)},
         "HEIC+MOV",
         std::nullopt},
        {"nothing but sidecars",
         {sorterAsset(item, "a.xmp", MediaAssetKind::xmp, 1, sorterUTC(2020))},
         std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        item.cullable.assets = c.assets;
        EXPECT_EQ(fileTypeSortText(item.cullable), c.fileType);
        EXPECT_EQ(latestModificationDate(item.cullable), c.modified);
    }
}

TEST(CullableSorterTest, CaptureDateModes)
{
    // Three photos at 09:00, 08:00 and 10:00 on their cameras' clocks, in
    // zones that put them in the opposite order as instants.
    const auto at = [](int hour, const char* offset) {
        const int seconds = (offset[0] == '-' ? -1 : 1) * QString(offset).mid(1, 2).toInt() * 3600;
        return QDateTime(QDate(2024, 5, 1), QTime(hour, 0), QTimeZone(seconds)).toUTC();
    };
    std::vector<SessionCullable> items{sorterItem("a"), sorterItem("b"), sorterItem("c"), sorterItem("d")};
    sorterEXIF(items[0]).dateTimeOriginal = at(9, "+02:00");
    sorterEXIF(items[0]).offsetTimeOriginal = "+02:00";
    sorterEXIF(items[1]).dateTimeOriginal = at(8, "-05:00");
    sorterEXIF(items[1]).offsetTimeOriginal = "-05:00";
    sorterEXIF(items[2]).dateTimeOriginal = at(10, "+09:00");
    sorterEXIF(items[2]).offsetTimeOriginal = "+09:00";
    // Same clock reading as a: tied, so by name.
    sorterEXIF(items[3]).dateTimeOriginal = at(9, "-05:00");
    sorterEXIF(items[3]).offsetTimeOriginal = "-05:00";

    const CullableSortDescriptor chronological{SortKey::captureDate, SortOrder::ascending,
                                               CaptureDateSortMode::chronological};
    const CullableSortDescriptor cameraClock{SortKey::captureDate, SortOrder::ascending,
                                             CaptureDateSortMode::cameraClock};
    EXPECT_EQ(sorterSortedNames(items, chronological), (std::vector<QString>{"c", "a", "b", "d"}));
    EXPECT_EQ(sorterSortedNames(items, cameraClock), (std::vector<QString>{"b", "a", "d", "c"}));

    // sortDate itself: the recorded offset wins; without one the given zone
    // is used; an unreadable offset counts as none.
    const QDateTime noon = sorterUTC(2024, 5, 1, 12);
    const QTimeZone plusThree(3 * 3600);
    struct Case {
        std::optional<QString> offset;
        CaptureDateSortMode mode;
        QDateTime expected;
    };
    const Case cases[] = {
        {"+02:00", CaptureDateSortMode::chronological, noon},
        {"+02:00", CaptureDateSortMode::cameraClock, sorterUTC(2024, 5, 1, 14)},
        {"-05:00", CaptureDateSortMode::cameraClock, sorterUTC(2024, 5, 1, 7)},
        {std::nullopt, CaptureDateSortMode::cameraClock, sorterUTC(2024, 5, 1, 15)},
        {"+2", CaptureDateSortMode::cameraClock, sorterUTC(2024, 5, 1, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset.value_or("none").toStdString() + " " + toString(c.mode).toStdString());
        const auto value = sortDate(CaptureTimestamp{noon, c.offset}, c.mode, plusThree);
        ASSERT_TRUE(value);
        EXPECT_EQ(*value, c.expected);
        EXPECT_EQ(value->timeSpec(), Qt::UTC);
    }
    EXPECT_EQ(sortDate(std::nullopt, CaptureDateSortMode::cameraClock, plusThree), std::nullopt);
}

} // namespace
