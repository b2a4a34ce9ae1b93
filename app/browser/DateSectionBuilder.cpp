#include "app/browser/DateSectionBuilder.h"

#include <QTimeZone>

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace vantrel::DateSectionBuilder {

namespace {

using kestrum::FixedOffsetTimeZone;

QDate startOfWeek(const QDate& day, int firstWeekday)
{
    return day.addDays(-((day.dayOfWeek() - firstWeekday + 7) % 7));
}

QDate startOfFirstWeek(int year, int firstWeekday, int minimumDays)
{
    const QDate januaryFirst(year, 1, 1);
    const QDate weekStart = startOfWeek(januaryFirst, firstWeekday);
    const qint64 daysInYear = 7 - weekStart.daysTo(januaryFirst);
    return daysInYear >= minimumDays ? weekStart : weekStart.addDays(7);
}

// Midnight starting `day` in the zone (the system's when none).
QDateTime startOfDay(const QDate& day, const std::optional<FixedOffsetTimeZone>& zone)
{
    return zone ? QDateTime(day, QTime(0, 0), QTimeZone(zone->secondsFromGMT)) : day.startOfDay();
}

QString weekTitle(const kestrum::CaptureTimestamp& timestamp, const DateSectionContext& context)
{
    const std::optional<FixedOffsetTimeZone> zone = timestamp.timeZone();
    const QDate day = DateTimeDisplayFormatter::inZone(timestamp.date, zone).date();
    const QDate start = weekOfYear(day, context.locale).start;
    const QDateTime end = startOfDay(start.addDays(7), zone).addSecs(-1);
    const QString startText =
        DateTimeDisplayFormatter::formatDate(startOfDay(start, zone), context.settings, zone, context.locale);
    const QString endText = DateTimeDisplayFormatter::formatDate(end, context.settings, zone, context.locale);
    if (startText == endText)
        return startText;
    return startText + QStringLiteral(" \u2013 ") + endText;
}

struct Bucket {
    QString key;
    kestrum::CaptureTimestamp firstTimestamp;
    std::vector<size_t> indexes;
};

// The day and hour of an instant on a clock: in a fixed-offset zone worked
// out from the instant's milliseconds (as QDateTime::toOffsetFromUtc does,
// without building a date-time), else in the system's zone.
struct LocalClock {
    QDate day;
    int hour = -1;
};

LocalClock localClock(const QDateTime& instant, const std::optional<FixedOffsetTimeZone>& zone)
{
    if (!zone || !instant.isValid()) {
        const QDateTime local = DateTimeDisplayFormatter::inZone(instant, zone);
        return {local.date(), local.time().hour()};
    }
    constexpr qint64 msecsPerDay = 86'400'000;
    constexpr qint64 julianDayOfEpoch = 2'440'588;
    const qint64 msecs = instant.toMSecsSinceEpoch() + qint64(zone->secondsFromGMT) * 1000;
    qint64 days = msecs / msecsPerDay;
    if (msecs % msecsPerDay < 0)
        --days;
    const qint64 msecsOfDay = msecs - days * msecsPerDay;
    return {QDate::fromJulianDay(days + julianDayOfEpoch), int(msecsOfDay / 3'600'000)};
}

// A number for the bucket of a clock reading: two readings share a number
// exactly when dateBucketKey writes the same text for them, so items are
// bucketed without writing a key per item.
class BucketNumbering {
public:
    BucketNumbering(GridGroupingKey key, const QLocale& locale) : key_(key), locale_(locale) {}

    qint64 number(const LocalClock& clock)
    {
        const QDate& day = clock.day;
        if (!day.isValid())
            return std::numeric_limits<qint64>::min();
        switch (key_) {
        case GridGroupingKey::hour:
            return day.toJulianDay() * 24 + clock.hour;
        case GridGroupingKey::week:
            return weekNumber(day);
        case GridGroupingKey::month:
            return qint64(day.year()) * 12 + day.month() - 1;
        case GridGroupingKey::year:
            return day.year();
        default:
            return day.toJulianDay();
        }
    }

private:
    // Items come mostly in date order: the week of the last day is kept.
    qint64 weekNumber(const QDate& day)
    {
        if (day != lastWeekDay_) {
            const WeekOfYear week = weekOfYear(day, locale_);
            lastWeekDay_ = day;
            lastWeekNumber_ = qint64(week.year) * 64 + week.week;
        }
        return lastWeekNumber_;
    }

    GridGroupingKey key_;
    const QLocale& locale_;
    QDate lastWeekDay_;
    qint64 lastWeekNumber_ = 0;
};

} // namespace

WeekOfYear weekOfYear(const QDate& day, const QLocale& locale)
{
    const int firstWeekday = int(locale.firstDayOfWeek());
    const int minimumDays = firstWeekday == Qt::Monday ? 4 : 1;
    const QDate start = startOfWeek(day, firstWeekday);
    int year = day.year();
    if (start >= startOfFirstWeek(year + 1, firstWeekday, minimumDays))
        ++year;
    else if (day < startOfFirstWeek(year, firstWeekday, minimumDays))
        --year;
    const QDate firstWeek = startOfFirstWeek(year, firstWeekday, minimumDays);
    return {year, int(firstWeek.daysTo(start) / 7) + 1, start};
}

QString dateBucketKey(const QDateTime& instant, GridGroupingKey key, const std::optional<FixedOffsetTimeZone>& zone,
                      const QLocale& locale)
{
    const LocalClock clock = localClock(instant, zone);
    const QDate& day = clock.day;
    switch (key) {
    case GridGroupingKey::hour:
        return QString::asprintf("%04d-%02d-%02dT%02d", day.year(), day.month(), day.day(), clock.hour);
    case GridGroupingKey::week: {
        const WeekOfYear week = weekOfYear(day, locale);
        return QString::asprintf("%04d-W%02d", week.year, week.week);
    }
    case GridGroupingKey::month:
        return QString::asprintf("%04d-%02d", day.year(), day.month());
    case GridGroupingKey::year:
        return QString::asprintf("%04d", day.year());
    default:
        return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
    }
}

QString dateBucketTitle(const kestrum::CaptureTimestamp& timestamp, GridGroupingKey key,
                        const DateSectionContext& context)
{
    const std::optional<FixedOffsetTimeZone> zone = timestamp.timeZone();
    switch (key) {
    case GridGroupingKey::hour:
        return DateTimeDisplayFormatter::format(timestamp, context.settings, std::nullopt, context.locale);
    case GridGroupingKey::week:
        return weekTitle(timestamp, context);
    case GridGroupingKey::month:
        return DateTimeDisplayFormatter::formatMonth(timestamp.date, context.settings, zone, context.locale);
    case GridGroupingKey::year:
        return DateTimeDisplayFormatter::formatYear(timestamp.date, context.locale, zone);
    default:
        return DateTimeDisplayFormatter::formatDate(timestamp.date, context.settings, zone, context.locale);
    }
}

std::vector<SectionIndexes> dateSectionIndexes(const std::vector<MediaGridItemPresentation>& presentations,
                                               GridGroupingKey key, bool descending, const DateSectionContext& context)
{
    std::vector<Bucket> buckets;
    std::unordered_map<qint64, size_t> bucketIndexByNumber;
    BucketNumbering numbering(key, context.locale);
    std::vector<size_t> undated;
    std::optional<std::pair<qint64, size_t>> lastBucket;
    for (size_t index = 0; index < presentations.size(); ++index) {
        std::optional<kestrum::CaptureTimestamp> timestamp = presentations[index].snapshot.captureTimestamp();
        if (!timestamp) {
            undated.push_back(index);
            continue;
        }
        const qint64 number = numbering.number(localClock(timestamp->date, timestamp->timeZone()));
        if (lastBucket && lastBucket->first == number) {
            buckets[lastBucket->second].indexes.push_back(index);
            continue;
        }
        const auto [found, added] = bucketIndexByNumber.try_emplace(number, buckets.size());
        if (added) {
            // The bucket's text key is written once, from its first item.
            QString bucketKey = dateBucketKey(timestamp->date, key, timestamp->timeZone(), context.locale);
            buckets.push_back({std::move(bucketKey), std::move(*timestamp), {index}});
        } else {
            buckets[found->second].indexes.push_back(index);
        }
        lastBucket = {number, found->second};
    }
    std::stable_sort(buckets.begin(), buckets.end(), [descending](const Bucket& a, const Bucket& b) {
        return MediaGridSection::keyOrder(a.key, b.key, descending);
    });
    std::vector<SectionIndexes> sections;
    sections.reserve(buckets.size() + 1);
    for (Bucket& bucket : buckets) {
        QString title = dateBucketTitle(bucket.firstTimestamp, key, context);
        sections.push_back({std::move(bucket.key), std::move(title), std::move(bucket.indexes)});
    }
    if (!undated.empty())
        sections.push_back({QStringLiteral("no-date"), QStringLiteral("No Date"), std::move(undated)});
    return sections;
}

std::vector<MediaGridSection> dateSections(const std::vector<MediaGridItemPresentation>& presentations,
                                           GridGroupingKey key, bool descending, const DateSectionContext& context)
{
    std::vector<MediaGridSection> sections;
    for (SectionIndexes& section : dateSectionIndexes(presentations, key, descending, context)) {
        std::vector<MediaGridItemPresentation> items;
        items.reserve(section.indexes.size());
        for (const size_t index : section.indexes)
            items.push_back(presentations[index]);
        sections.push_back({std::move(section.id), std::move(section.title), std::move(items)});
    }
    return sections;
}

} // namespace vantrel::DateSectionBuilder
