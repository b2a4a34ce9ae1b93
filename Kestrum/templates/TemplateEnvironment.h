#pragma once

#include "Kestrum/templates/TemplateCalendar.h"

#include <QDateTime>
#include <QLocale>

#include <functional>

namespace kestrum {

// The clock and calendar a rendering reads dates from.
struct TemplateEnvironment {
    std::function<QDateTime()> now; // callable from any thread
    TemplateCalendar calendar;
    QLocale locale; // language of month and weekday names

    // Built once on first use: the system clock, the Gregorian calendar in
    // the system time zone, and US English names ("December", "Thu").
    static const TemplateEnvironment& standard();
};

} // namespace kestrum
