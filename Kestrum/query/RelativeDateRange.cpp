#include "Kestrum/query/RelativeDateRange.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/query/QueryCalendar.h"

#include <limits>

namespace kestrum {

namespace {

// A valid instant or nothing.
std::optional<QDateTime> validRangeBound(const QDateTime& date)
{
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// The date `months` months from `date` in the calendar, the day clamped to
// the target month's length; nothing when the count or the result is out
// of range.
std::optional<QDate> addingRangeMonths(const QDate& date, qint64 months, const QCalendar& calendar)
{
    if (months < std::numeric_limits<int>::min() || months > std::numeric_limits<int>::max())
        return std::nullopt;
    const QDate moved = date.addMonths(int(months), calendar);
    if (!moved.isValid())
        return std::nullopt;
    return moved;
}

// The first instant of `date` in the zone (midnight, or the first time
// after a gap that swallows midnight).
std::optional<QDateTime> rangeStartOfDay(const QDate& date, const QTimeZone& zone)
{
    return validRangeBound(date.startOfDay(zone));
}

// A wall-clock time on `day` in the zone. A time that a daylight-saving gap
// skips is moved forward by the length of the gap (02:30 becomes 03:30);
// a repeated time is the later of its two instants.
std::optional<QDateTime> atSameRangeTime(const QDate& day, const QTime& time, const QTimeZone& zone)
{
    const QDateTime direct(day, time, zone);
    if (direct.isValid())
        return direct;
    const QDateTime wallClockAsUTC(day, time, QTimeZone::utc());
    if (!wallClockAsUTC.isValid())
        return std::nullopt;
    const int offsetBeforeGap = zone.offsetFromUtc(wallClockAsUTC.addDays(-1));
    return validRangeBound(wallClockAsUTC.addSecs(-offsetBeforeGap).toTimeZone(zone));
}

} // namespace

std::optional<DateInterval> RelativeDateRange::dateRange(const QDateTime& now, const QueryCalendar& calendar) const
{
    if (value < 1 || !now.isValid())
        return std::nullopt;
    const QTimeZone& zone = calendar.timeZone;
    const QDateTime local = now.toTimeZone(zone);
    switch (unit) {
    case Unit::hours: {
        if (value > std::numeric_limits<qint64>::max() / 3600)
            return std::nullopt;
        const auto start = validRangeBound(now.addSecs(-value * 3600));
        if (!start)
            return std::nullopt;
        return DateInterval{*start, now};
    }
    case Unit::days: {
        const QDate today = local.date();
        const QDate firstDay = today.addDays(1 - value);
        const auto start = firstDay.isValid() ? rangeStartOfDay(firstDay, zone) : std::nullopt;
        const auto end = rangeStartOfDay(today.addDays(1), zone);
        if (!start || !end)
            return std::nullopt;
        return DateInterval{*start, *end};
    }
    case Unit::rollingMonths: {
        const auto day = addingRangeMonths(local.date(), -value, calendar.calendar);
        const auto start = day ? atSameRangeTime(*day, local.time(), zone) : std::nullopt;
        if (!start)
            return std::nullopt;
        return DateInterval{*start, now};
    }
    case Unit::calendarMonths: {
        const auto parts = calendar.calendar.partsFromDate(local.date());
        if (!parts.isValid())
            return std::nullopt;
        const QDate firstOfMonth = calendar.calendar.dateFromParts(parts.year, parts.month, 1);
        const auto firstDay = addingRangeMonths(firstOfMonth, 1 - value, calendar.calendar);
        const auto nextMonth = addingRangeMonths(firstOfMonth, 1, calendar.calendar);
        const auto start = firstDay ? rangeStartOfDay(*firstDay, zone) : std::nullopt;
        const auto end = nextMonth ? rangeStartOfDay(*nextMonth, zone) : std::nullopt;
        if (!start || !end)
            return std::nullopt;
        return DateInterval{*start, *end};
    }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& j, const RelativeDateRange& range)
{
    j = nlohmann::json::object();
    j["value"] = range.value;
    j["unit"] = range.unit;
}

void from_json(const nlohmann::json& j, RelativeDateRange& range)
{
    range.value = requiredField<qint64>(j, "value");
    range.unit = requiredField<RelativeDateRange::Unit>(j, "unit");
}

} // namespace kestrum
