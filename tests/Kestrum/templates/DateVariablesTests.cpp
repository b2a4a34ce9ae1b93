#include "TemplateTestSupport.h"
#include "VariableExpectations.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::testing;

namespace {

const QDateTime christmas = utc(2025, 12, 25, 14, 30, 45, 500);

} // namespace

TEST(DateVariables, FamilyOfOneInstant)
{
    TemplateVariableMap map;
    fixedRenderer(christmas).addDateVariables(map, QString(), christmas, QStringLiteral("5"));
    expectVariables(map, {
                             {"Year", "2025"},
                             {"YearShort", "25"},
                             {"MonthNumber", "12"},
                             {"Month", "12"},
                             {"MonthPadded", "12"},
                             {"MonthName", "December"},
                             {"MonthShort", "Dec"},
                             {"MonthNameAP", "Dec."},
                             {"Day", "25"},
                             {"DayPadded", "25"},
                             {"FullDate", "2025-12-25"},
                             {"DateSort", "20251225"},
                             {"DateSortDashed", "2025-12-25"},
                             {"DateMilitary", "25DEC25"},
                             {"Hour", "14"},
                             {"Hour12", "2"},
                             {"Hour12Padded", "02"},
                             {"Hour24", "14"},
                             {"Minute", "30"},
                             {"Second", "45"},
                             {"SubSecond", "5"},
                             {"AMPM", "PM"},
                             {"Time", "14-30-45"},
                             {"TimeSort", "143045"},
                             {"TimeSortDashed", "14-30-45"},
                             {"TimeSortLong", "143045500"},
                             {"DateTime", "2025-12-25_14-30-45"},
                             {"DayOfWeek", "Thursday"},
                             {"DayOfWeekShort", "Thu"},
                             {"WeekOfYear", "52"},
                             {"Quarter", "Q4"},
                             {"IPTC.WireDate", std::nullopt},
                         });
    EXPECT_EQ(map.size(), 31);
}

TEST(DateVariables, EdgesOfTheClockAndCalendar)
{
    struct Case {
        QDateTime instant;
        std::initializer_list<Expectation> expected;
    };
    const Case cases[] = {
        {utc(2025, 6, 1, 0, 0, 0), {{"Hour", "00"}, {"Hour12", "12"}, {"Hour12Padded", "12"}, {"AMPM", "AM"}}},
        {utc(2025, 6, 1, 12, 0, 0), {{"Hour12", "12"}, {"AMPM", "PM"}}},
        {utc(2005, 3, 5),
         {{"YearShort", "05"},
          {"Month", "3"},
          {"MonthPadded", "03"},
          {"MonthNameAP", "Mar."},
          {"DateMilitary", "05MAR05"},
          {"Quarter", "Q1"}}},
        {utc(2025, 5, 9), {{"MonthNameAP", "May"}, {"MonthName", "May"}, {"Quarter", "Q2"}}},
        {utc(2025, 9, 9), {{"MonthShort", "Sep"}, {"MonthNameAP", "Sep."}, {"DayOfWeek", "Tuesday"}}},
        // ISO 8601 weeks: 1 January 2027 is a Friday in week 53 of 2026;
        // 29 December 2025 a Monday in week 1 of 2026.
        {utc(2027, 1, 1), {{"WeekOfYear", "53"}, {"Year", "2027"}}},
        {utc(2025, 12, 29), {{"WeekOfYear", "01"}}},
        {utc(2024, 1, 8), {{"WeekOfYear", "02"}}},
        // Years below 1000 keep their four digits where a text asks for them.
        {QDateTime(QDate(5, 3, 4), QTime(3, 4, 5, 6), QTimeZone::utc()),
         {{"Year", "5"},
          {"YearShort", "05"},
          {"FullDate", "0005-03-04"},
          {"DateSort", "00050304"},
          {"DateTime", "0005-03-04_03-04-05"},
          {"DateMilitary", "04MAR05"},
          {"TimeSortLong", "030405006"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instant.toString(Qt::ISODate).toStdString());
        TemplateVariableMap map;
        fixedRenderer(christmas).addDateVariables(map, QString(), c.instant, std::nullopt);
        expectVariables(map, c.expected);
        EXPECT_FALSE(map.contains("SubSecond"));
    }
}

TEST(DateVariables, ComponentsComeFromTheCalendarsTimeZone)
{
    // 02:15 UTC on 1 January is still 31 December in New York.
    TemplateVariableMap map;
    fixedRenderer(christmas, QTimeZone("America/New_York"))
        .addDateVariables(map, QString(), utc(2026, 1, 1, 2, 15), std::nullopt);
    expectVariables(map, {{"FullDate", "2025-12-31"}, {"Time", "21-15-00"}, {"DayOfWeek", "Wednesday"}});

    map.clear();
    fixedRenderer(christmas, QTimeZone::utc(), QLocale(QLocale::German, QLocale::Germany))
        .addDateVariables(map, QString(), christmas, std::nullopt);
    expectVariables(map, {{"MonthName", "Dezember"}, {"DayOfWeek", "Donnerstag"}, {"MonthNameAP", "Dec."}});
}

TEST(DateVariables, WireDateOnlyForTheIPTCPrefix)
{
    const auto renderer = fixedRenderer(christmas);
    TemplateVariableMap map;
    renderer.addDateVariables(map, QStringLiteral("IPTC."), utc(2025, 6, 15, 9), std::nullopt);
    expectVariables(map, {{"IPTC.WireDate", "Sunday, Jun. 15, 2025"}, {"IPTC.Year", "2025"}, {"Year", std::nullopt}});

    map.clear();
    renderer.addDateVariables(map, QStringLiteral("iptc."), utc(2025, 6, 15, 9), std::nullopt);
    EXPECT_FALSE(map.contains("iptc.WireDate"));
    EXPECT_FALSE(map.contains("IPTC.WireDate"));

    map.clear();
    renderer.addDateVariables(map, QString(), QDateTime(), std::nullopt);
    EXPECT_TRUE(map.isEmpty());
}

TEST(DateVariables, CurrentDateReadsTheClockOnce)
{
    int calls = 0;
    const QDateTime now = christmas;
    const TemplateRenderer renderer(TemplateEnvironment{[&] {
                                                            ++calls;
                                                            return now;
                                                        },
                                                        TemplateCalendar{QTimeZone::utc()},
                                                        QLocale(QLocale::English, QLocale::UnitedStates)});
    TemplateVariableMap map;
    renderer.addCurrentDateVariables(map);
    EXPECT_EQ(calls, 1);
    expectVariables(map, {
                             {"Today", "2025-12-25"},
                             {"TodaySort", "20251225"},
                             {"TodayYear", "2025"},
                             {"TodayYearShort", "25"},
                             {"TodayMonth", "12"},
                             {"TodayMonthPadded", "12"},
                             {"TodayMonthName", "December"},
                             {"TodayMonthShort", "Dec"},
                             {"TodayMonthNameAP", "Dec."},
                             {"TodayDay", "25"},
                             {"TodayDayPadded", "25"},
                             {"TodayDayOfWeek", "Thursday"},
                             {"TodayDayOfWeekShort", "Thu"},
                             {"TodayMilitary", "25DEC25"},
                             {"Now", "14-30-45"},
                             {"NowTimeSort", "143045"},
                             {"NowHour24", "14"},
                             {"NowHour12", "2"},
                             {"NowHour12Padded", "02"},
                             {"NowMinute", "30"},
                             {"NowSecond", "45"},
                             {"NowAMPM", "PM"},
                             {"NowTimeSortLong", "143045500"},
                             {"NowSubSecond", "500"},
                             {"Yesterday", "2025-12-24"},
                             {"Tomorrow", "2025-12-26"},
                             {"TodayWeekOfYear", std::nullopt},
                             {"TodayQuarter", std::nullopt},
                             {"TodayFullDate", std::nullopt},
                         });
    EXPECT_EQ(map.size(), 26);
}

TEST(DateVariables, CurrentDateSubSecondAndDayChanges)
{
    TemplateVariableMap map;
    fixedRenderer(utc(2024, 12, 31, 23, 59, 59, 500)).addCurrentDateVariables(map);
    expectVariables(map, {{"NowSubSecond", "500"},
                          {"NowTimeSortLong", "235959500"},
                          {"Tomorrow", "2025-01-01"},
                          {"Yesterday", "2024-12-30"}});

    map.clear();
    fixedRenderer(utc(2024, 3, 1, 9, 5, 7)).addCurrentDateVariables(map);
    expectVariables(map, {{"NowSubSecond", "000"}, {"Now", "09-05-07"}, {"Yesterday", "2024-02-29"}});
}

TEST(DateVariables, ABrokenClockRemovesTheCurrentDateNames)
{
    TemplateVariableMap map{{"Today", "stale"}, {"Now", "stale"}, {"Yesterday", "stale"}};
    fixedRenderer(QDateTime()).addCurrentDateVariables(map);
    // The invalid instant cannot be moved by a day, so "Yesterday" is left.
    expectVariables(map, {{"Today", std::nullopt}, {"Now", std::nullopt}, {"Yesterday", "stale"}});
}

TEST(DateVariables, ModificationDate)
{
    TemplateVariableMap map{{"ModifiedDate", "stale"}};
    const auto renderer = fixedRenderer(christmas, QTimeZone("Asia/Tokyo"));
    renderer.addModificationDateVariables(map, utc(2025, 12, 25, 5, 30, 45));
    expectVariables(map, {{"ModifiedDate", "2025-12-25"},
                          {"ModifiedDateSort", "20251225"},
                          {"ModifiedTime", "14-30-45"},
                          {"ModifiedTimeSort", "143045"},
                          {"ModifiedDateTime", "2025-12-25_14-30-45"},
                          {"FullDate", std::nullopt}});
    EXPECT_EQ(map.size(), 5);

    renderer.addModificationDateVariables(map, QDateTime());
    EXPECT_TRUE(map.isEmpty());
}
