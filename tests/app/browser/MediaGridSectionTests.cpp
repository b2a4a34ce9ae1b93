#include "app/browser/MediaGridSection.h"
#include "app/tabs/GridGroupingKey.h"
#include "tests/app/support/SectionPresentations.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vantrel;
using vantrel::test::capturedCell;
using vantrel::test::sectionCell;

TEST(GridGroupingKey, DecodesOnlyExactRawValuesAndListsTwelveKeys)
{
    EXPECT_EQ(kestrum::enumFromString<GridGroupingKey>(QStringView(u"hour")), GridGroupingKey::hour);
    for (const QString& text : {QString(), QStringLiteral("HOUR"), QStringLiteral("Hour")})
        EXPECT_FALSE(kestrum::enumFromString<GridGroupingKey>(QStringView(text))) << text.toStdString();
    const auto cases = kestrum::enumCases<GridGroupingKey>();
    ASSERT_EQ(cases.size(), 12u);
    EXPECT_EQ(cases.front().value, GridGroupingKey::none);
    EXPECT_EQ(cases.back().value, GridGroupingKey::location);
    EXPECT_EQ(kestrum::toString(GridGroupingKey::visualSimilarity), QStringLiteral("visualSimilarity"));
    EXPECT_EQ(gridGroupingKeyTitle(GridGroupingKey::none), QStringLiteral("Off"));
    EXPECT_EQ(gridGroupingKeyTitle(GridGroupingKey::cameraModel), QStringLiteral("Camera"));
    EXPECT_EQ(gridGroupingKeySystemImage(GridGroupingKey::iso), QStringLiteral("gauge.with.dots.needle.33percent"));
}

TEST(MediaGridSection, CaptureOrderPutsOldestFirstUndatedLastAndTiesById)
{
    std::vector<MediaGridItemPresentation> cells{
        sectionCell("undated-b"), capturedCell("late", "2024-06-15T12:00:00+00:00"), sectionCell("undated-a"),
        capturedCell("same-b", "2024-06-15T10:00:00+00:00"), capturedCell("same-a", "2024-06-15T10:00:00+00:00")};
    std::stable_sort(cells.begin(), cells.end(),
                     [](const auto& a, const auto& b) { return MediaGridSection::captureOrder(a, b); });
    QStringList ids;
    for (const auto& cell : cells)
        ids << cell.id;
    EXPECT_EQ(ids, (QStringList{"same-a", "same-b", "late", "undated-a", "undated-b"}));
    EXPECT_FALSE(MediaGridSection::captureOrder(cells[0], cells[0]));
}

TEST(MediaGridSection, DirectedOrderingsFollowTheSortDirection)
{
    EXPECT_TRUE(MediaGridSection::keyOrder("2024-05", "2024-06", false));
    EXPECT_TRUE(MediaGridSection::keyOrder("2024-06", "2024-05", true));
    EXPECT_FALSE(MediaGridSection::keyOrder("2024-06", "2024-06", true));

    const QDateTime early = QDateTime::fromString("2024-01-01T00:00:00Z", Qt::ISODate);
    const QDateTime late = early.addDays(1);
    for (bool descending : {false, true}) {
        EXPECT_TRUE(MediaGridSection::stackDateOrder(early, std::nullopt, descending));
        EXPECT_FALSE(MediaGridSection::stackDateOrder(std::nullopt, early, descending));
        EXPECT_FALSE(MediaGridSection::stackDateOrder(std::nullopt, std::nullopt, descending));
        EXPECT_FALSE(MediaGridSection::nameOrder("canon", "Canon", descending)) << "case-only differences tie";
    }
    EXPECT_TRUE(MediaGridSection::stackDateOrder(early, late, false));
    EXPECT_TRUE(MediaGridSection::stackDateOrder(late, early, true));

    EXPECT_TRUE(MediaGridSection::nameOrder("Canon", "Nikon", false));
    EXPECT_TRUE(MediaGridSection::nameOrder("Nikon", "Canon", true));
    EXPECT_TRUE(MediaGridSection::isoOrder(100, 1600, false));
    EXPECT_TRUE(MediaGridSection::isoOrder(1600, 100, true));
}

TEST(MediaGridSection, TextOrderComparesComposedScalarValues)
{
    // "e" + combining acute equals the composed "é".
    EXPECT_FALSE(MediaGridSection::textPrecedes(QString::fromUtf8("e\u0301"), QString::fromUtf8("\u00e9")));
    EXPECT_FALSE(MediaGridSection::textPrecedes(QString::fromUtf8("\u00e9"), QString::fromUtf8("e\u0301")));
    // A character beyond the basic plane orders after U+FFFD, unlike UTF-16 order.
    EXPECT_TRUE(MediaGridSection::textPrecedes(QString::fromUtf8("\uFFFD"), QString::fromUtf8("\U0001F600")));
    EXPECT_TRUE(MediaGridSection::textPrecedes("B", "a")) << "case-sensitive";
}
