#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace vantrel {

// The choice of the date-range selection sheet: a "From" and a "To" day
// (any time of day; only their calendar days in `timeZone` count) over the
// items a tab shows. An item's capture date is the instant of its capture
// timestamp; items without one never match.
class DateRangeSelection {
public:
    // The earliest and the latest capture date among shown items.
    struct Span {
        QDateTime earliest;
        QDateTime latest;
        friend bool operator==(const Span&, const Span&) = default;
    };
    // A half-open interval: start <= date < end.
    struct Range {
        QDateTime start;
        QDateTime end;
        friend bool operator==(const Range&, const Range&) = default;
    };

    // From one calendar month before `now` (now itself when that day
    // cannot be formed) to `now`.
    explicit DateRangeSelection(const QDateTime& now, QTimeZone timeZone = QTimeZone::systemTimeZone());
    DateRangeSelection(QDateTime startDate, QDateTime endDate, QTimeZone timeZone = QTimeZone::systemTimeZone());

    const QDateTime& startDate() const { return startDate_; }
    const QDateTime& endDate() const { return endDate_; }
    void setStartDate(QDateTime date) { startDate_ = std::move(date); }
    void setEndDate(QDateTime date) { endDate_ = std::move(date); }
    const QTimeZone& timeZone() const { return timeZone_; }

    // The span's own instants become From and To.
    void applyDateSpan(const Span& span);

    // From the start of the From day to the start of the day after the To
    // day (a calendar day, so a day of 23 or 25 hours counts as one; the To
    // date itself when that day cannot be formed).
    Range matchingRange() const;
    // How many of `items` have a capture date in matchingRange(); 0 when
    // From lies after To.
    qsizetype matchingCount(const std::vector<kestrum::SessionCullable>& items) const;

    // The span of the capture dates of `items`; none when no item has one.
    static std::optional<Span> dateSpan(const std::vector<kestrum::SessionCullable>& items);

private:
    QDateTime startDate_;
    QDateTime endDate_;
    QTimeZone timeZone_;
};

} // namespace vantrel
