#include "app/browser/DateSectionBuilder.h"

#include <QHash>
#include <QTimeZone>

#include <algorithm>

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
    const QDateTime local = DateTimeDisplayFormatter::inZone(instant, zone);
    const QDate day = local.date();
    switch (key) {
    case GridGroupingKey::hour:
        return QString::asprintf("%04d-%02d-%02dT%02d", day.year(), day.month(), day.day(), local.time().hour());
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
    QHash<QString, size_t> bucketIndexByKey;
    std::vector<size_t> undated;
    for (size_t index = 0; index < presentations.size(); ++index) {
        const std::optional<kestrum::CaptureTimestamp> timestamp = presentations[index].snapshot.captureTimestamp();
        if (!timestamp) {
            undated.push_back(index);
            continue;
        }
        QString bucketKey = dateBucketKey(timestamp->date, key, timestamp->timeZone(), context.locale);
        const auto found = bucketIndexByKey.constFind(bucketKey);
        if (found != bucketIndexByKey.constEnd()) {
            buckets[*found].indexes.push_back(index);
        } else {
            bucketIndexByKey.insert(bucketKey, buckets.size());
            buckets.push_back({std::move(bucketKey), *timestamp, {index}});
        }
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
