#include "app/browser/DateTimeDisplayFormatter.h"

#include "Kestrum/core/Preferences.h"

#include <QRegularExpression>

namespace vantrel::DateTimeDisplayFormatter {

namespace {

using kestrum::FixedOffsetTimeZone;

// The locale's long date without the weekday and with the month
// abbreviated: "Jun 15, 2024".
QString mediumDatePattern(const QLocale& locale)
{
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
    pattern.remove(weekday);
    pattern.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return pattern.trimmed();
}

QString presetPattern(DateTimeDatePreset preset, const QLocale& locale)
{
    switch (preset) {
    case DateTimeDatePreset::localizedShort:
        return locale.dateFormat(QLocale::ShortFormat);
    case DateTimeDatePreset::localizedMedium:
        return mediumDatePattern(locale);
    case DateTimeDatePreset::localizedLong: {
        QString pattern = locale.dateFormat(QLocale::LongFormat);
        static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
        return pattern.remove(weekday).trimmed();
    }
    case DateTimeDatePreset::dayMonthYearDots:
        return QStringLiteral("dd.MM.yyyy");
    case DateTimeDatePreset::dayMonthYearSlashes:
        return QStringLiteral("dd/MM/yyyy");
    case DateTimeDatePreset::dayMonthYearDashes:
        return QStringLiteral("dd-MM-yyyy");
    case DateTimeDatePreset::yearMonthDayDashes:
        return QStringLiteral("yyyy-MM-dd");
    case DateTimeDatePreset::yearMonthDaySlashes:
        return QStringLiteral("yyyy/MM/dd");
    case DateTimeDatePreset::yearMonthDayDots:
        return QStringLiteral("yyyy.MM.dd");
    case DateTimeDatePreset::monthDayYearSlashes:
        return QStringLiteral("MM/dd/yyyy");
    case DateTimeDatePreset::monthDayYearDashes:
        return QStringLiteral("MM-dd-yyyy");
    }
    return QStringLiteral("dd.MM.yyyy");
}

QString timePattern(const DateTimeDisplaySettings& settings, bool seconds, const QLocale& locale)
{
    if (settings.source == DateTimeDisplaySource::custom) {
        if (settings.clockFormat == DateTimeClockFormat::twelveHour)
            return seconds ? QStringLiteral("h:mm:ss AP") : QStringLiteral("h:mm AP");
        if (settings.clockFormat == DateTimeClockFormat::twentyFourHour)
            return seconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
    }
    if (!seconds)
        return locale.timeFormat(QLocale::ShortFormat);
    // The long form without its zone name.
    QString pattern = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zoneName(QStringLiteral("\\s*t+\\s*"));
    return pattern.remove(zoneName).trimmed();
}

template <typename E> E readCase(const kestrum::Preferences& preferences, const QString& key, E defaultValue)
{
    const std::optional<QVariant> value = preferences.value(key);
    if (!value || value->typeId() != QMetaType::QString)
        return defaultValue;
    return kestrum::enumFromString<E>(QStringView(value->toString())).value_or(defaultValue);
}

} // namespace

DateTimeDisplaySettings settingsFromPreferences(const kestrum::Preferences& preferences)
{
    DateTimeDisplaySettings settings;
    settings.source = readCase(preferences, QStringLiteral("display.dateTime.source"), DateTimeDisplaySource::system);
    settings.datePreset =
        readCase(preferences, QStringLiteral("display.dateTime.datePreset"), DateTimeDatePreset::dayMonthYearDots);
    settings.clockFormat =
        readCase(preferences, QStringLiteral("display.dateTime.clockFormat"), DateTimeClockFormat::twentyFourHour);
    settings.showSeconds = preferences.boolValue(QStringLiteral("display.dateTime.showSeconds"), true);
    return settings;
}

QDateTime inZone(const QDateTime& date, const std::optional<FixedOffsetTimeZone>& zone)
{
    return zone ? zone->dateTimeInZone(date) : date.toLocalTime();
}

QString formatDate(const QDateTime& date, const DateTimeDisplaySettings& settings,
                   const std::optional<FixedOffsetTimeZone>& zone, const QLocale& locale)
{
    const QDate day = inZone(date, zone).date();
    if (settings.source == DateTimeDisplaySource::system)
        return locale.toString(day, mediumDatePattern(locale));
    return locale.toString(day, presetPattern(settings.datePreset, locale));
}

QString formatMonth(const QDateTime& date, const DateTimeDisplaySettings& settings,
                    const std::optional<FixedOffsetTimeZone>& zone, const QLocale& locale)
{
    const QDate day = inZone(date, zone).date();
    const auto numeric = [&](const char* format, bool monthFirst) {
        return monthFirst ? QString::asprintf(format, day.month(), day.year())
                          : QString::asprintf(format, day.year(), day.month());
    };
    if (settings.source == DateTimeDisplaySource::custom) {
        switch (settings.datePreset) {
        case DateTimeDatePreset::dayMonthYearDots:
            return numeric("%02d.%04d", true);
        case DateTimeDatePreset::dayMonthYearSlashes:
        case DateTimeDatePreset::monthDayYearSlashes:
            return numeric("%02d/%04d", true);
        case DateTimeDatePreset::dayMonthYearDashes:
        case DateTimeDatePreset::monthDayYearDashes:
            return numeric("%02d-%04d", true);
        case DateTimeDatePreset::yearMonthDayDashes:
            return numeric("%04d-%02d", false);
        case DateTimeDatePreset::yearMonthDaySlashes:
            return numeric("%04d/%02d", false);
        case DateTimeDatePreset::yearMonthDayDots:
            return numeric("%04d.%02d", false);
        case DateTimeDatePreset::localizedShort:
        case DateTimeDatePreset::localizedMedium:
        case DateTimeDatePreset::localizedLong:
            break;
        }
    }
    return locale.standaloneMonthName(day.month(), QLocale::LongFormat) + u' ' + locale.toString(day, u"yyyy");
}

QString formatYear(const QDateTime& date, const QLocale& locale, const std::optional<FixedOffsetTimeZone>& zone)
{
    return locale.toString(inZone(date, zone).date(), u"yyyy");
}

QString format(const kestrum::CaptureTimestamp& timestamp, const DateTimeDisplaySettings& settings,
               std::optional<bool> showSeconds, const QLocale& locale)
{
    const bool seconds = showSeconds.value_or(settings.source == DateTimeDisplaySource::custom && settings.showSeconds);
    const QDateTime local = inZone(timestamp.date, timestamp.timeZone());
    const QString datePattern = settings.source == DateTimeDisplaySource::system
                                    ? mediumDatePattern(locale)
                                    : presetPattern(settings.datePreset, locale);
    return locale.toString(local.date(), datePattern) + QStringLiteral(", ") +
           locale.toString(local.time(), timePattern(settings, seconds, locale));
}

} // namespace vantrel::DateTimeDisplayFormatter
