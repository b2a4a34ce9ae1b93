#pragma once

#include <QDateTime>

#include <optional>

namespace kestrum {

// A time zone at a fixed number of seconds east of GMT (up to 18 hours either
// way), such as the zone of a photo's recorded UTC offset. Qt's own fixed
// zones stop at 14 hours, so this carries the offset itself and formats and
// computes through QDateTime's offset-from-UTC form.
struct FixedOffsetTimeZone {
    // Offsets beyond this, either way, are not time zones.
    static constexpr int maximumSecondsFromGMT = 18 * 3600;

    int secondsFromGMT = 0;

    // The zone with that offset, or nothing beyond 18 hours either way.
    static std::optional<FixedOffsetTimeZone> fromSecondsFromGMT(qint64 seconds)
    {
        if (seconds < -maximumSecondsFromGMT || seconds > maximumSecondsFromGMT)
            return std::nullopt;
        return FixedOffsetTimeZone{int(seconds)};
    }

    // The same instant expressed in this zone (for display and calendar
    // arithmetic in the zone).
    QDateTime dateTimeInZone(const QDateTime& instant) const { return instant.toOffsetFromUtc(secondsFromGMT); }

    friend bool operator==(const FixedOffsetTimeZone&, const FixedOffsetTimeZone&) = default;
};

} // namespace kestrum
