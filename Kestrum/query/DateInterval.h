#pragma once

#include <QDateTime>

namespace kestrum {

// The half-open span [start, end) of instants.
struct DateInterval {
    QDateTime start;
    QDateTime end;

    bool contains(const QDateTime& date) const { return start <= date && date < end; }

    friend bool operator==(const DateInterval&, const DateInterval&) = default;
};

} // namespace kestrum
