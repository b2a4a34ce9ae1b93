#include "app/browser/DateRangeSelection.h"

namespace vantrel {

DateRangeSelection::DateRangeSelection(const QDateTime& now, QTimeZone timeZone)
    : startDate_(now), endDate_(now), timeZone_(std::move(timeZone))
{
    const QDateTime monthAgo = now.toTimeZone(timeZone_).addMonths(-1);
    if (monthAgo.isValid())
        startDate_ = monthAgo;
}

DateRangeSelection::DateRangeSelection(QDateTime startDate, QDateTime endDate, QTimeZone timeZone)
    : startDate_(std::move(startDate)), endDate_(std::move(endDate)), timeZone_(std::move(timeZone))
{
}

void DateRangeSelection::applyDateSpan(const Span& span)
{
    startDate_ = span.earliest;
    endDate_ = span.latest;
}

DateRangeSelection::Range DateRangeSelection::matchingRange() const
{
    const QDateTime start = startDate_.toTimeZone(timeZone_).date().startOfDay(timeZone_);
    const QDate toDay = endDate_.toTimeZone(timeZone_).date();
    QDateTime end = toDay.addDays(1).startOfDay(timeZone_);
    if (!end.isValid())
        end = endDate_;
    return {start, end};
}

qsizetype DateRangeSelection::matchingCount(const std::vector<kestrum::SessionCullable>& items) const
{
    const Range range = matchingRange();
    qsizetype count = 0;
    for (const kestrum::SessionCullable& item : items) {
        const std::optional<QDateTime> date = item.captureDate();
        if (date && range.start <= *date && *date < range.end)
            ++count;
    }
    return count;
}

std::optional<DateRangeSelection::Span> DateRangeSelection::dateSpan(const std::vector<kestrum::SessionCullable>& items)
{
    std::optional<Span> span;
    for (const kestrum::SessionCullable& item : items) {
        const std::optional<QDateTime> date = item.captureDate();
        if (!date)
            continue;
        if (!span) {
            span = Span{*date, *date};
            continue;
        }
        if (*date < span->earliest)
            span->earliest = *date;
        if (span->latest < *date)
            span->latest = *date;
    }
    return span;
}

} // namespace vantrel
