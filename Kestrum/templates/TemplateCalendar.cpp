#include "Kestrum/templates/TemplateCalendar.h"

namespace kestrum {

TemplateCalendar::Components TemplateCalendar::components(const QDateTime& instant) const
{
    Components result;
    if (!instant.isValid())
        return result;
    const QDateTime local = instant.toTimeZone(timeZone);
    if (!local.isValid())
        return result;
    const QDate date = local.date();
    const QTime time = local.time();
    result.year = date.year();
    result.month = date.month();
    result.day = date.day();
    result.hour = time.hour();
    result.minute = time.minute();
    result.second = time.second();
    result.nanosecond = qint64(time.msec()) * 1'000'000;
    result.weekOfYear = weekOfYear(date);
    result.weekday = date.dayOfWeek();
    return result;
}

namespace {

// The first day of week 1 of `year`: the start of the week that holds
// 1 January when enough of that week lies in the year, else the start of
// the week after it.
QDate firstDayOfWeekOne(int year, int firstWeekday, int minimumDays)
{
    const QDate january1(year, 1, 1);
    const int daysIntoWeek = (january1.dayOfWeek() - firstWeekday + 7) % 7;
    const QDate weekStart = january1.addDays(-daysIntoWeek);
    return 7 - daysIntoWeek >= minimumDays ? weekStart : weekStart.addDays(7);
}

} // namespace

int TemplateCalendar::weekOfYear(const QDate& date) const
{
    if (!date.isValid())
        return 0;
    const int first = qBound(1, firstWeekday, 7);
    const int minimum = qBound(1, minimumDaysInFirstWeek, 7);
    const int year = date.year();
    // Years count ... -1, 1, 2 ...: there is no year 0.
    const int nextYear = year == -1 ? 1 : year + 1;
    const int previousYear = year == 1 ? -1 : year - 1;
    if (date >= firstDayOfWeekOne(nextYear, first, minimum))
        return 1;
    QDate weekOne = firstDayOfWeekOne(year, first, minimum);
    if (date < weekOne)
        weekOne = firstDayOfWeekOne(previousYear, first, minimum);
    return int(weekOne.daysTo(date) / 7) + 1;
}

std::optional<QDateTime> TemplateCalendar::addingDays(const QDateTime& instant, int days) const
{
    if (!instant.isValid())
        return std::nullopt;
    const QDateTime moved = instant.toTimeZone(timeZone).addDays(days);
    if (!moved.isValid())
        return std::nullopt;
    return moved;
}

} // namespace kestrum
