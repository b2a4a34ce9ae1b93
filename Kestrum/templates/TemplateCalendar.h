#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace kestrum {

// The Gregorian calendar in one time zone: the zone decides every date
// component a template shows.
struct TemplateCalendar {
    QTimeZone timeZone = QTimeZone::systemTimeZone();

    struct Components {
        std::optional<int> year;
        std::optional<int> month;
        std::optional<int> day;
        std::optional<int> hour;
        std::optional<int> minute;
        std::optional<int> second;
        std::optional<qint64> nanosecond;
        std::optional<int> weekOfYear; // ISO 8601 week number, 1 to 53
        std::optional<int> weekday;    // 1 (Monday) to 7 (Sunday)
    };

    // The components of `instant` in the calendar's zone; all absent for an
    // invalid instant.
    Components components(const QDateTime& instant) const;

    // `instant` moved by whole days in the calendar's zone (the wall-clock
    // time is kept across daylight-saving changes); nothing when the result
    // is not a valid instant.
    std::optional<QDateTime> addingDays(const QDateTime& instant, int days) const;

    friend bool operator==(const TemplateCalendar&, const TemplateCalendar&) = default;
};

} // namespace kestrum
