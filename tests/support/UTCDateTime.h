#pragma once

// Instants written the way tests read them: a calendar date and a time of
// day in UTC.

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

namespace vantrel::test {

inline QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc());
}

} // namespace vantrel::test
