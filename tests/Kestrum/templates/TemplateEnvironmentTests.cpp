#include "Kestrum/templates/TemplateCalendar.h"
#include "Kestrum/templates/TemplateEnvironment.h"
#include "Kestrum/templates/TemplateRenderOptions.h"
#include "Kestrum/templates/TemplateRenderer.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kestrum;

TEST(TemplateEnvironment, StandardIsBuiltOnceAndSharedAcrossThreads)
{
    const TemplateEnvironment* fromOtherThread = nullptr;
    std::thread([&] { fromOtherThread = &TemplateEnvironment::standard(); }).join();
    EXPECT_EQ(fromOtherThread, &TemplateEnvironment::standard());

    const auto& standard = TemplateEnvironment::standard();
    EXPECT_EQ(standard.calendar.timeZone, QTimeZone::systemTimeZone());
    EXPECT_EQ(standard.locale.monthName(12, QLocale::LongFormat), "December");
    EXPECT_EQ(standard.locale.dayName(4, QLocale::ShortFormat), "Thu");
    EXPECT_LE(qAbs(standard.now().secsTo(QDateTime::currentDateTimeUtc())), 5);

    const TemplateRenderer a;
    const TemplateRenderer b;
    EXPECT_EQ(a.environment.calendar, b.environment.calendar);
    EXPECT_EQ(a.environment.locale, b.environment.locale);
}

TEST(TemplateCalendar, ComponentsFollowTheCalendarsTimeZone)
{
    const QDateTime instant(QDate(2025, 12, 31), QTime(23, 30, 15, 250), Qt::UTC);

    const auto utc = TemplateCalendar{QTimeZone::utc()}.components(instant);
    EXPECT_EQ(utc.year, 2025);
    EXPECT_EQ(utc.day, 31);
    EXPECT_EQ(utc.hour, 23);
    EXPECT_EQ(utc.nanosecond, 250'000'000);
    EXPECT_EQ(utc.weekOfYear, 1); // ISO 8601: Wednesday 31 December 2025 lies in week 1 of 2026

    const auto berlin = TemplateCalendar{QTimeZone("Europe/Berlin")}.components(instant);
    EXPECT_EQ(berlin.year, 2026);
    EXPECT_EQ(berlin.month, 1);
    EXPECT_EQ(berlin.day, 1);
    EXPECT_EQ(berlin.hour, 0);

    EXPECT_FALSE(TemplateCalendar{}.components(QDateTime()).year);
}

TEST(TemplateCalendar, AddingDaysKeepsTheWallClockAcrossDaylightSaving)
{
    const TemplateCalendar berlin{QTimeZone("Europe/Berlin")};
    // 12:00 local on 30 March 2025, the first day of summer time.
    const QDateTime noon(QDate(2025, 3, 30), QTime(10, 0), Qt::UTC);
    const auto before = berlin.addingDays(noon, -1);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->toTimeZone(berlin.timeZone).time(), QTime(12, 0));
    EXPECT_EQ(before->secsTo(noon), 23 * 3600);
    EXPECT_FALSE(berlin.addingDays(QDateTime(), 1));
}

TEST(TemplateRenderOptions, UsualValues)
{
    const TemplateRenderOptions options{.outputStyle = TemplateOutputStyle::path};
    EXPECT_EQ(options.missingValue, "Unknown");
    EXPECT_FALSE(options.replaceMissingDisplayValues);
    EXPECT_EQ(options.sequenceIndex, 0);
    EXPECT_FALSE(options.sequence);
    EXPECT_EQ(options.codeReplacementDelimiter, "=");
    EXPECT_TRUE(options.codeReplacements.empty());
}
