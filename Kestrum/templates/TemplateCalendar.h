#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace kestrum {

// The Gregorian calendar in one time zone: the zone decides every date
// component a template shows. Weeks are numbered as a plain Gregorian
// calendar numbers them: they begin on Sunday, and week 1 is the week that
// holds 1 January. (Monday and 4 give ISO 8601 weeks.)
struct TemplateCalendar {
    QTimeZone timeZone = QTimeZone::systemTimeZone();
    int firstWeekday = Qt::Sunday;  // 1 (Monday) to 7 (Sunday)
    int minimumDaysInFirstWeek = 1; // 1 to 7

    struct Components {
        std::optional<int> year;
        std::optional<int> month;
        std::optional<int> day;
        std::optional<int> hour;
        std::optional<int> minute;
        std::optional<int> second;
        std::optional<qint64> nanosecond;
        std::optional<int> weekOfYear; // 1 to 53, by firstWeekday and minimumDaysInFirstWeek
        std::optional<int> weekday;    // 1 (Monday) to 7 (Sunday)
    };

    // The components of `instant` in the calendar's zone; all absent for an
    // invalid instant.
    Components components(const QDateTime& instant) const;

    // `instant` moved by whole days in the calendar's zone (the wall-clock
    // time is kept across daylight-saving changes); nothing when the result
    // is not a valid instant.
    std::optional<QDateTime> addingDays(const QDateTime& instant, int days) const;

    // The number of the week that holds `date`. The last days of December
    // may lie in week 1 of the next year, the first days of January in the
    // last week of the year before.
    int weekOfYear(const QDate& date) const;

    friend bool operator==(const TemplateCalendar&, const TemplateCalendar&) = default;
};

} // namespace kestrum
