#pragma once

#include "app/browser/DateTimeDisplayFormatter.h"
#include "app/browser/MediaGridSection.h"
#include "app/tabs/GridGroupingKey.h"

#include <QLocale>

#include <optional>
#include <vector>

namespace vantrel {

// What date section titles are written with: the user's display settings
// and locale. Read afresh for every build.
struct DateSectionContext {
    DateTimeDisplaySettings settings;
    QLocale locale;

    friend bool operator==(const DateSectionContext&, const DateSectionContext&) = default;
};

// Sections of the grid by capture hour, day, week, month or year in the
// Gregorian calendar, each item in the zone of its recorded UTC offset
// (else the system's), so an item falls on the day of its own clock.
// Items without a capture time form the last section, "No Date".
namespace DateSectionBuilder {

std::vector<MediaGridSection> dateSections(const std::vector<MediaGridItemPresentation>& presentations,
                                           GridGroupingKey key, bool descending, const DateSectionContext& context);

// The same sections, each naming its cells by their positions in
// `presentations` (no cell is copied).
struct SectionIndexes {
    QString id;
    QString title;
    std::vector<size_t> indexes;
};
std::vector<SectionIndexes> dateSectionIndexes(const std::vector<MediaGridItemPresentation>& presentations,
                                               GridGroupingKey key, bool descending, const DateSectionContext& context);

// The bucket key ("2024-06-15T14", "2024-06-15", "2024-W24", "2024-06",
// "2024") of an instant, read in `zone` (the system's when none). The
// zero-padded keys sort chronologically as text.
QString dateBucketKey(const QDateTime& instant, GridGroupingKey key,
                      const std::optional<kestrum::FixedOffsetTimeZone>& zone, const QLocale& locale);
QString dateBucketTitle(const kestrum::CaptureTimestamp& timestamp, GridGroupingKey key,
                        const DateSectionContext& context);

// The week of `day` under the locale's week rules (its first weekday; a
// first week needs four days of the year when weeks start on Monday, one
// otherwise): its week-based year, its number and its first day.
struct WeekOfYear {
    int year = 0;
    int week = 0;
    QDate start;
};
WeekOfYear weekOfYear(const QDate& day, const QLocale& locale);

} // namespace DateSectionBuilder

} // namespace vantrel
