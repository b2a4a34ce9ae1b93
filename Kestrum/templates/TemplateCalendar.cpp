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
    result.weekOfYear = date.weekNumber();
    result.weekday = date.dayOfWeek();
    return result;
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
