#pragma once

#include <QCalendar>
#include <QTimeZone>

#include <utility>

namespace kestrum {

// The calendar relative date ranges are measured in: a calendar system
// (Gregorian unless given) and the time zone that decides where days and
// months begin. Built from a bare calendar it takes the system's zone at
// that moment, which follows the user's current setting.
struct QueryCalendar {
    QueryCalendar() = default;
    QueryCalendar(QCalendar calendar, QTimeZone timeZone = QTimeZone::systemTimeZone())
        : calendar(calendar), timeZone(std::move(timeZone))
    {
    }

    QCalendar calendar;
    QTimeZone timeZone = QTimeZone::systemTimeZone();
};

} // namespace kestrum
