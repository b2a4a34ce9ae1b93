#pragma once

#include "Kestrum/core/EnumNames.h"
#include "Kestrum/metadata/CaptureTimestamp.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace kestrum {

// How capture times are compared: by the instant of capture, or by the
// wall-clock time the camera recorded, as if every camera clock ran in the
// same zone. Stored as its case name ("chronological", "cameraClock").
KESTRUM_ENUM(CaptureDateSortMode, chronological, cameraClock)

// The date an item with this capture timestamp is sorted by; nothing
// without a timestamp. In `cameraClock` mode the clock reading in the
// capture's own zone (its recorded UTC offset, else `zone`) is read as if it
// were UTC, so 09:00 at +02:00 and 09:00 at -05:00 give the same value.
std::optional<QDateTime> sortDate(const std::optional<CaptureTimestamp>& timestamp, CaptureDateSortMode mode,
                                  const QTimeZone& zone);

} // namespace kestrum
