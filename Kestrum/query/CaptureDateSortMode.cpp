#include "Kestrum/query/CaptureDateSortMode.h"

namespace kestrum {

std::optional<QDateTime> sortDate(const std::optional<CaptureTimestamp>& timestamp, CaptureDateSortMode mode,
                                  const QTimeZone& zone)
{
    if (!timestamp)
        return std::nullopt;
    if (mode == CaptureDateSortMode::chronological)
        return timestamp->date;
    const auto ownZone = timestamp->timeZone();
    const QDateTime reading = ownZone ? ownZone->dateTimeInZone(timestamp->date) : timestamp->date.toTimeZone(zone);
    const QDateTime asUTC(reading.date(), reading.time(), Qt::UTC);
    if (!asUTC.isValid())
        return timestamp->date;
    return asUTC;
}

} // namespace kestrum
