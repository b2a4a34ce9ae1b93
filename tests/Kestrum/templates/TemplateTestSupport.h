#pragma once

#include "Kestrum/templates/TemplateEnvironment.h"
#include "Kestrum/templates/TemplateRenderer.h"

#include <QDateTime>
#include <QTimeZone>

namespace kestrum::testing {

// A renderer whose clock stands still at `now`, with the Gregorian calendar
// in `zone` and US English names, so that date texts do not depend on the
// machine's clock or time zone.
inline TemplateRenderer fixedRenderer(const QDateTime& now, const QTimeZone& zone = QTimeZone::utc(),
                                      const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates))
{
    return TemplateRenderer(TemplateEnvironment{[now] { return now; }, TemplateCalendar{zone}, locale});
}

inline QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc());
}

} // namespace kestrum::testing
