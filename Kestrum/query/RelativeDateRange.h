#pragma once

#include "Kestrum/core/EnumNames.h"
#include "Kestrum/query/DateInterval.h"

#include <QHashFunctions>
#include <QtGlobal>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>

namespace kestrum {

struct QueryCalendar;

// A span of time that ends now, or at the end of the current day or month.
struct RelativeDateRange {
    // Stored by the case names.
    KESTRUM_NESTED_ENUM(Unit, hours, days, rollingMonths, calendarMonths)

    qint64 value = 1; // how many units; below 1 gives no interval
    Unit unit = Unit::days;

    // The instants the range covers at `now` in `calendar`; nothing when
    // `value` is below 1 or the calendar cannot form a bound.
    //   hours:          [now - value hours, now)
    //   days:           today and the value - 1 days before, midnight to midnight
    //   rollingMonths:  [now - value months, now)
    //   calendarMonths: this month and the value - 1 months before, whole months
    std::optional<DateInterval> dateRange(const QDateTime& now, const QueryCalendar& calendar) const;

    friend bool operator==(const RelativeDateRange&, const RelativeDateRange&) = default;
};

inline size_t qHash(const RelativeDateRange& range, size_t seed = 0) noexcept
{
    return qHashMulti(seed, range.value, static_cast<int>(range.unit));
}

// {"value": 7, "unit": "days"}; both keys required on read.
void to_json(nlohmann::json& j, const RelativeDateRange& range);
void from_json(const nlohmann::json& j, RelativeDateRange& range);

} // namespace kestrum

template <> struct std::hash<kestrum::RelativeDateRange> {
    size_t operator()(const kestrum::RelativeDateRange& range) const noexcept { return kestrum::qHash(range); }
};
