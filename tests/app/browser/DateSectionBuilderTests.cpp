#include "app/browser/DateSectionBuilder.h"
#include "tests/app/support/SectionPresentations.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace vantrel;
using vantrel::test::capturedCell;
using vantrel::test::describe;
using vantrel::test::sectionCell;

namespace {

// Runs every case in the system time zone Europe/Berlin, with the German
// region's Monday weeks unless a case picks another locale.
class DateSectionBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousZone_ = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    void TearDown() override
    {
        if (previousZone_.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", previousZone_);
        tzset();
    }

    static DateSectionContext context(DateTimeDisplaySource source = DateTimeDisplaySource::custom,
                                      DateTimeDatePreset preset = DateTimeDatePreset::dayMonthYearDots,
                                      const QLocale& locale = QLocale(QLocale::German, QLocale::Germany))
    {
        DateTimeDisplaySettings settings;
        settings.source = source;
        settings.datePreset = preset;
        settings.showSeconds = false;
        return {settings, locale};
    }

private:
    QByteArray previousZone_;
};

} // namespace

TEST_F(DateSectionBuilderTest, ItemsFallOnTheDayOfTheirOwnClock)
{
    const std::vector<MediaGridItemPresentation> cells{
        capturedCell("tokyo-late", "2024-06-15T23:30:00+09:00"),
        capturedCell("newyork-evening", "2024-06-15T20:00:00-04:00"),
        // Without an offset the system zone decides: 23:30 UTC is 01:30 in Berlin.
        capturedCell("no-offset", "2024-06-15T23:30:00+00:00", false)};
    EXPECT_EQ(
        describe(DateSectionBuilder::dateSections(cells, GridGroupingKey::day, false, context())),
        (QStringList{"2024-06-15: 15.06.2024 [tokyo-late,newyork-evening]", "2024-06-16: 16.06.2024 [no-offset]"}));
}

TEST_F(DateSectionBuilderTest, BucketKeysPerGroupingKey)
{
    const QDateTime instant = QDateTime::fromString("2024-06-15T14:05:00+02:00", Qt::ISODate);
    const auto zone = kestrum::FixedOffsetTimeZone::fromSecondsFromGMT(7200);
    const QLocale locale(QLocale::German, QLocale::Germany);
    EXPECT_EQ(DateSectionBuilder::dateBucketKey(instant, GridGroupingKey::hour, zone, locale), "2024-06-15T14");
    EXPECT_EQ(DateSectionBuilder::dateBucketKey(instant, GridGroupingKey::day, zone, locale), "2024-06-15");
    EXPECT_EQ(DateSectionBuilder::dateBucketKey(instant, GridGroupingKey::week, zone, locale), "2024-W24");
    EXPECT_EQ(DateSectionBuilder::dateBucketKey(instant, GridGroupingKey::month, zone, locale), "2024-06");
    EXPECT_EQ(DateSectionBuilder::dateBucketKey(instant, GridGroupingKey::year, zone, locale), "2024");
    // The same instant on the clock of UTC-10 is still the 15th, at 02 o'clock.
    EXPECT_EQ(DateSectionBuilder::dateBucketKey(instant, GridGroupingKey::hour,
                                                kestrum::FixedOffsetTimeZone::fromSecondsFromGMT(-36000), locale),
              "2024-06-15T02");
}

TEST_F(DateSectionBuilderTest, WeeksFollowTheRegionsWeekRulesAcrossTheTurnOfTheYear)
{
    const QLocale monday(QLocale::German, QLocale::Germany);
    const QLocale sunday(QLocale::English, QLocale::UnitedStates);
    struct Case {
        QDate day;
        const QLocale& locale;
        const char* key;
    };
    const Case cases[] = {
        {QDate(2024, 12, 30), monday, "2025-W01"}, {QDate(2025, 1, 5), monday, "2025-W01"},
        {QDate(2025, 1, 6), monday, "2025-W02"},   {QDate(2021, 1, 3), monday, "2020-W53"},
        {QDate(2021, 1, 1), monday, "2020-W53"},   {QDate(2024, 12, 29), sunday, "2025-W01"},
        {QDate(2024, 12, 28), sunday, "2024-W52"}, {QDate(2024, 6, 16), sunday, "2024-W25"},
        {QDate(2024, 6, 16), monday, "2024-W24"},
    };
    for (const Case& c : cases) {
        const QDateTime noon(c.day, QTime(12, 0), Qt::UTC);
        EXPECT_EQ(DateSectionBuilder::dateBucketKey(noon, GridGroupingKey::week,
                                                    kestrum::FixedOffsetTimeZone::fromSecondsFromGMT(0), c.locale),
                  QString::fromLatin1(c.key))
            << c.day.toString(Qt::ISODate).toStdString();
    }

    const std::vector<MediaGridItemPresentation> cells{capturedCell("monday", "2024-12-30T09:00:00+01:00"),
                                                       capturedCell("sunday", "2025-01-05T18:00:00+01:00")};
    EXPECT_EQ(describe(DateSectionBuilder::dateSections(cells, GridGroupingKey::week, false, context())),
              (QStringList{QString::fromUtf8("2025-W01: 30.12.2024 \u2013 05.01.2025 [monday,sunday]")}));
}

TEST_F(DateSectionBuilderTest, DescendingRunsNewestFirstAndNoDateStaysLast)
{
    const std::vector<MediaGridItemPresentation> cells{
        sectionCell("undated"), capturedCell("may", "2024-05-03T10:00:00+02:00"),
        capturedCell("june", "2024-06-03T10:00:00+02:00"), capturedCell("may2", "2024-05-20T10:00:00+02:00")};
    const auto yearMonth = context(DateTimeDisplaySource::custom, DateTimeDatePreset::yearMonthDayDashes);
    EXPECT_EQ(describe(DateSectionBuilder::dateSections(cells, GridGroupingKey::month, true, yearMonth)),
              (QStringList{"2024-06: 2024-06 [june]", "2024-05: 2024-05 [may,may2]", "no-date: No Date [undated]"}));
    EXPECT_EQ(describe(DateSectionBuilder::dateSections(cells, GridGroupingKey::year, false, yearMonth)),
              (QStringList{"2024: 2024 [may,june,may2]", "no-date: No Date [undated]"}));
}

TEST_F(DateSectionBuilderTest, TitlesFollowTheDisplaySettings)
{
    const kestrum::CaptureTimestamp june{QDateTime::fromString("2024-06-15T14:37:12+09:00", Qt::ISODate),
                                         QStringLiteral("+09:00")};
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(DateSectionBuilder::dateBucketTitle(
                  june, GridGroupingKey::month,
                  context(DateTimeDisplaySource::custom, DateTimeDatePreset::yearMonthDayDashes)),
              "2024-06");
    EXPECT_EQ(DateSectionBuilder::dateBucketTitle(june, GridGroupingKey::month,
                                                  context(DateTimeDisplaySource::system, {}, english)),
              "June 2024");
    // The hour title is the first item's exact time on its own clock, not the top of the hour.
    EXPECT_EQ(DateSectionBuilder::dateBucketTitle(june, GridGroupingKey::hour, context()), "15.06.2024, 14:37");
    auto withSeconds = context();
    withSeconds.settings.showSeconds = true;
    EXPECT_EQ(DateSectionBuilder::dateBucketTitle(june, GridGroupingKey::hour, withSeconds), "15.06.2024, 14:37:12");
    EXPECT_EQ(DateSectionBuilder::dateBucketTitle(june, GridGroupingKey::day, context()), "15.06.2024");
    EXPECT_EQ(DateSectionBuilder::dateBucketTitle(june, GridGroupingKey::week, context()),
              QString::fromUtf8("10.06.2024 \u2013 16.06.2024"));
    EXPECT_EQ(DateSectionBuilder::dateBucketTitle(june, GridGroupingKey::year, context()), "2024");
}

TEST_F(DateSectionBuilderTest, BucketKeysFollowTheRecordedOffsetAtDayAndHourBoundaries)
{
    const QLocale locale(QLocale::German, QLocale::Germany);
    struct Case {
        const char* instant; // in UTC
        int offsetSeconds;
        GridGroupingKey key;
        const char* bucket;
    };
    const Case cases[] = {
        // The last millisecond of a day and the first of the next.
        {"2024-06-15T21:59:59.999Z", 7200, GridGroupingKey::day, "2024-06-15"},
        {"2024-06-15T22:00:00.000Z", 7200, GridGroupingKey::day, "2024-06-16"},
        {"2024-06-15T21:59:59.999Z", 7200, GridGroupingKey::hour, "2024-06-15T23"},
        {"2024-06-15T22:00:00.000Z", 7200, GridGroupingKey::hour, "2024-06-16T00"},
        // Offsets of half hours on both sides of UTC.
        {"2024-06-15T18:29:00Z", 19800, GridGroupingKey::day, "2024-06-15"},
        {"2024-06-15T18:30:00Z", 19800, GridGroupingKey::hour, "2024-06-16T00"},
        {"2024-06-16T09:29:00Z", -34200, GridGroupingKey::hour, "2024-06-15T23"},
        {"2024-06-16T09:30:00Z", -34200, GridGroupingKey::day, "2024-06-16"},
        // Before 1970 the day still turns at local midnight.
        {"1969-12-31T23:59:59.999Z", 0, GridGroupingKey::day, "1969-12-31"},
        {"1969-12-31T23:30:00Z", 3600, GridGroupingKey::day, "1970-01-01"},
        {"1969-12-31T00:30:00Z", -3600, GridGroupingKey::hour, "1969-12-30T23"},
        // Months, years and weeks turn with the local day.
        {"2024-12-31T22:59:59Z", 3600, GridGroupingKey::month, "2024-12"},
        {"2024-12-31T23:00:00Z", 3600, GridGroupingKey::year, "2025"},
        {"2025-01-05T22:59:59Z", 3600, GridGroupingKey::week, "2025-W01"},
        {"2025-01-05T23:00:00Z", 3600, GridGroupingKey::week, "2025-W02"},
    };
    for (const Case& c : cases) {
        const QDateTime instant = QDateTime::fromString(QString::fromLatin1(c.instant), Qt::ISODateWithMs);
        ASSERT_TRUE(instant.isValid()) << c.instant;
        const auto zone = kestrum::FixedOffsetTimeZone::fromSecondsFromGMT(c.offsetSeconds);
        EXPECT_EQ(DateSectionBuilder::dateBucketKey(instant, c.key, zone, locale), QString::fromLatin1(c.bucket))
            << c.instant << " at " << c.offsetSeconds;
    }
}

TEST_F(DateSectionBuilderTest, ItemsOnEitherSideOfMidnightOrOfAnOffsetChangeFallOnTheirOwnDays)
{
    // Out of date order, with a change of offset between the two evenings:
    // a section holds exactly the cells of its local day, in cell order.
    const std::vector<MediaGridItemPresentation> cells{
        capturedCell("before-midnight", "2024-03-30T23:59:59+01:00"),
        capturedCell("after-midnight", "2024-03-31T00:00:00+01:00"),
        capturedCell("summer-evening", "2024-03-31T23:30:00+02:00"),
        capturedCell("same-instant-west", "2024-03-31T17:30:00-04:00"),
        capturedCell("late-in-kolkata", "2024-03-30T23:45:00+05:30"),
        capturedCell("no-offset", "2024-03-30T22:59:59+00:00", false),
        capturedCell("no-offset-next-day", "2024-03-30T23:00:00+00:00", false),
        sectionCell("undated")};
    EXPECT_EQ(describe(DateSectionBuilder::dateSections(cells, GridGroupingKey::day, false, context())),
              (QStringList{"2024-03-30: 30.03.2024 [before-midnight,late-in-kolkata,no-offset]",
                           "2024-03-31: 31.03.2024 "
                           "[after-midnight,summer-evening,same-instant-west,no-offset-next-day]",
                           "no-date: No Date [undated]"}));
}
