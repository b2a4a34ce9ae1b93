#include "Kestrum/query/QueryCalendar.h"
#include "Kestrum/query/RelativeDateRange.h"

#include "Kestrum/core/Json.h"
#include "tests/support/UTCDateTime.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrum;
using vantrel::test::utc;

namespace {

const QTimeZone& berlin()
{
    static const QTimeZone zone("Europe/Berlin");
    return zone;
}

QDateTime inBerlin(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), berlin());
}

} // namespace

TEST(RelativeDateRange, UnitsAndTheirNames)
{
    std::vector<QString> names;
    for (const auto& c : enumCases<RelativeDateRange::Unit>())
        names.push_back(toString(c.value));
    EXPECT_EQ(names, (std::vector<QString>{"hours", "days", "rollingMonths", "calendarMonths"}));
}

TEST(RelativeDateRange, IntervalsInAFixedZone)
{
    ASSERT_TRUE(berlin().isValid());
    using U = RelativeDateRange::Unit;
    const QueryCalendar calendar(QCalendar(), berlin());
    struct Case {
        const char* what;
        qint64 value;
        U unit;
        QDateTime now;
        QDateTime start;
        QDateTime end;
    };
    const Case cases[] = {
        {"24 hours end now", 24, U::hours, utc(2024, 6, 10, 12), utc(2024, 6, 9, 12), utc(2024, 6, 10, 12)},
        {"hours are elapsed time across a DST change", 24, U::hours, inBerlin(2024, 3, 31, 12),
         inBerlin(2024, 3, 30, 11), inBerlin(2024, 3, 31, 12)},
        {"one day is today", 1, U::days, inBerlin(2024, 6, 10, 15, 30), inBerlin(2024, 6, 10), inBerlin(2024, 6, 11)},
        {"one day at midnight runs to the next midnight", 1, U::days, inBerlin(2024, 6, 10), inBerlin(2024, 6, 10),
         inBerlin(2024, 6, 11)},
        {"a day is measured in the zone, not in UTC", 1, U::days, utc(2024, 6, 10, 23, 30), inBerlin(2024, 6, 11),
         inBerlin(2024, 6, 12)},
        {"seven days are today and the six before, across a short day", 7, U::days, inBerlin(2024, 3, 31, 15),
         inBerlin(2024, 3, 25), inBerlin(2024, 4, 1)},
        {"the short day has 23 hours", 1, U::days, inBerlin(2024, 3, 31, 1), utc(2024, 3, 30, 23),
         utc(2024, 3, 31, 22)},
        {"the long day has 25 hours", 1, U::days, inBerlin(2024, 10, 27, 20), utc(2024, 10, 26, 22),
         utc(2024, 10, 27, 23)},
        {"a rolling month keeps the time of day", 1, U::rollingMonths, inBerlin(2024, 6, 10, 9, 15),
         inBerlin(2024, 5, 10, 9, 15), inBerlin(2024, 6, 10, 9, 15)},
        {"a rolling month clamps to the shorter month", 1, U::rollingMonths, inBerlin(2024, 3, 31, 10),
         inBerlin(2024, 2, 29, 10), inBerlin(2024, 3, 31, 10)},
        {"a rolling month keeps the wall clock across DST", 1, U::rollingMonths, inBerlin(2024, 4, 15, 10),
         inBerlin(2024, 3, 15, 10), inBerlin(2024, 4, 15, 10)},
        {"a time skipped by DST moves forward", 2, U::rollingMonths, inBerlin(2024, 5, 31, 2, 30),
         utc(2024, 3, 31, 1, 30), inBerlin(2024, 5, 31, 2, 30)},
        {"one calendar month is this month", 1, U::calendarMonths, inBerlin(2024, 2, 15, 8), inBerlin(2024, 2, 1),
         inBerlin(2024, 3, 1)},
        {"three calendar months reach back across DST", 3, U::calendarMonths, inBerlin(2024, 3, 31, 23, 30),
         inBerlin(2024, 1, 1), inBerlin(2024, 4, 1)},
        {"the month is the zone's month", 1, U::calendarMonths, utc(2024, 2, 29, 23, 30), inBerlin(2024, 3, 1),
         inBerlin(2024, 4, 1)},
        {"calendar months across a year", 2, U::calendarMonths, inBerlin(2024, 1, 31, 23, 59, 59),
         inBerlin(2023, 12, 1), inBerlin(2024, 2, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto interval = RelativeDateRange{c.value, c.unit}.dateRange(c.now, calendar);
        ASSERT_TRUE(interval.has_value());
        EXPECT_EQ(interval->start, c.start);
        EXPECT_EQ(interval->end, c.end);
        EXPECT_LE(interval->start, interval->end);
    }
}

TEST(RelativeDateRange, NoIntervalForValuesBelowOneOrOutOfRange)
{
    const QueryCalendar calendar(QCalendar(), berlin());
    const QDateTime now = utc(2024, 6, 10, 12);
    for (const auto& c : enumCases<RelativeDateRange::Unit>()) {
        SCOPED_TRACE(toString(c.value).toStdString());
        for (const qint64 value : {qint64(0), qint64(-1), std::numeric_limits<qint64>::min()})
            EXPECT_EQ((RelativeDateRange{value, c.value}.dateRange(now, calendar)), std::nullopt);
        EXPECT_EQ((RelativeDateRange{std::numeric_limits<qint64>::max(), c.value}.dateRange(now, calendar)),
                  std::nullopt);
    }
}

TEST(RelativeDateRange, HalfOpenBounds)
{
    const QueryCalendar calendar(QCalendar(), berlin());
    const QDateTime now = utc(2024, 6, 10, 12);
    const auto interval = RelativeDateRange{24, RelativeDateRange::Unit::hours}.dateRange(now, calendar);
    ASSERT_TRUE(interval);
    EXPECT_TRUE(interval->contains(utc(2024, 6, 9, 12)));
    EXPECT_FALSE(interval->contains(now));
    EXPECT_FALSE(interval->contains(utc(2024, 6, 9, 11, 59, 59)));
}

TEST(RelativeDateRange, JSONOnItsOwn)
{
    const RelativeDateRange range{7, RelativeDateRange::Unit::calendarMonths};
    const Json json = range;
    EXPECT_EQ(json, Json::parse(R"({"value": 7, "unit": "calendarMonths"})"));
    EXPECT_EQ(json.get<RelativeDateRange>(), range);
    EXPECT_THROW(Json::parse(R"({"value": 7})").get<RelativeDateRange>(), DecodingError);
    EXPECT_THROW(Json::parse(R"({"value": 7, "unit": "weeks"})").get<RelativeDateRange>(), DecodingError);
    EXPECT_THROW(Json::parse(R"({"value": "7", "unit": "days"})").get<RelativeDateRange>(), DecodingError);
}
