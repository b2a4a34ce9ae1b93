#pragma once

#include "Kestrum/core/EnumNames.h"
#include "Kestrum/metadata/CaptureTimestamp.h"
#include "Kestrum/metadata/FixedOffsetTimeZone.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace kestrum {
class Preferences;
}

namespace vantrel {

KESTRUM_ENUM(DateTimeDisplaySource, system, custom)
KESTRUM_ENUM(DateTimeDatePreset, localizedShort, localizedMedium, localizedLong, dayMonthYearDots, dayMonthYearSlashes,
             dayMonthYearDashes, yearMonthDayDashes, yearMonthDaySlashes, yearMonthDayDots, monthDayYearSlashes,
             monthDayYearDashes)
KESTRUM_ENUM(DateTimeClockFormat, system, twelveHour, twentyFourHour)

// How the user wants dates and times written.
struct DateTimeDisplaySettings {
    DateTimeDisplaySource source = DateTimeDisplaySource::system;
    DateTimeDatePreset datePreset = DateTimeDatePreset::dayMonthYearDots;
    DateTimeClockFormat clockFormat = DateTimeClockFormat::twentyFourHour;
    bool showSeconds = true;

    friend bool operator==(const DateTimeDisplaySettings&, const DateTimeDisplaySettings&) = default;
};

// Writes capture dates as the date and time display settings ask. A zone
// of none means the system's time zone.
namespace DateTimeDisplayFormatter {

// "display.dateTime.source", ".datePreset", ".clockFormat", ".showSeconds";
// unknown texts read as the defaults.
DateTimeDisplaySettings settingsFromPreferences(const kestrum::Preferences& preferences);

// The date without its time.
QString formatDate(const QDateTime& date, const DateTimeDisplaySettings& settings,
                   const std::optional<kestrum::FixedOffsetTimeZone>& zone, const QLocale& locale);
// Month and year.
QString formatMonth(const QDateTime& date, const DateTimeDisplaySettings& settings,
                    const std::optional<kestrum::FixedOffsetTimeZone>& zone, const QLocale& locale);
QString formatYear(const QDateTime& date, const QLocale& locale,
                   const std::optional<kestrum::FixedOffsetTimeZone>& zone);
// Date and time of a capture, in its own zone when its offset is known,
// else in the system's. Without a seconds flag, seconds show exactly in
// custom mode with the seconds setting on.
QString format(const kestrum::CaptureTimestamp& timestamp, const DateTimeDisplaySettings& settings,
               std::optional<bool> showSeconds, const QLocale& locale);

// The instant as the wall clock of the zone (the system's when none).
QDateTime inZone(const QDateTime& date, const std::optional<kestrum::FixedOffsetTimeZone>& zone);

} // namespace DateTimeDisplayFormatter

} // namespace vantrel
