#include "Kestrum/templates/TemplateRenderer.h"

#include <array>
#include <utility>

namespace kestrum {

namespace {

constexpr std::array<const char*, 12> apStyleMonths{"Jan.", "Feb.", "Mar.", "Apr.", "May",  "Jun.",
                                                    "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
constexpr std::array<const char*, 12> threeLetterMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

template <std::size_t N> QString monthTableEntry(const std::array<const char*, N>& table, int month)
{
    const int index = qBound(0, month - 1, int(N) - 1);
    return QString::fromLatin1(table[std::size_t(index)]);
}

QString twoDigits(qint64 n)
{
    return QString::asprintf("%02lld", static_cast<long long>(n));
}

// Copies `from` (in the family map) to `to` (in the variable map), removing
// `to` when the family has no such name.
void copyVariable(TemplateVariableMap& map, const TemplateVariableMap& family, const QString& to, const QString& from)
{
    const auto it = family.constFind(from);
    if (it == family.constEnd())
        map.remove(to);
    else
        map.insert(to, *it);
}

} // namespace

void TemplateRenderer::addDateVariables(TemplateVariableMap& map, const QString& prefix, const QDateTime& date,
                                        const std::optional<QString>& subSecond) const
{
    const auto c = environment.calendar.components(date);
    if (!c.year || !c.month || !c.day)
        return;
    const int year = *c.year;
    const int month = *c.month;
    const int day = *c.day;
    const int hour = c.hour.value_or(0);
    const int minute = c.minute.value_or(0);
    const int second = c.second.value_or(0);
    const qint64 milliseconds = c.nanosecond.value_or(0) / 1'000'000;
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    const int quarter = (month - 1) / 3 + 1;
    const int yearShort = ((year % 100) + 100) % 100;
    const QLocale& locale = environment.locale;
    const int weekday = c.weekday.value_or(QDate(year, month, day).dayOfWeek());

    const auto set = [&](const char* suffix, const QString& value) {
        map.insert(prefix + QLatin1String(suffix), value);
    };
    const QString fullDate = QString::asprintf("%04d-%02d-%02d", year, month, day);
    const QString time = QString::asprintf("%02d-%02d-%02d", hour, minute, second);

    set("Year", QString::number(year));
    set("YearShort", twoDigits(yearShort));
    set("MonthNumber", QString::number(month));
    set("Month", QString::number(month));
    set("MonthPadded", twoDigits(month));
    set("MonthName", locale.monthName(month, QLocale::LongFormat));
    set("MonthShort", locale.monthName(month, QLocale::ShortFormat));
    set("MonthNameAP", monthTableEntry(apStyleMonths, month));
    set("Day", QString::number(day));
    set("DayPadded", twoDigits(day));
    set("FullDate", fullDate);
    set("DateSort", QString::asprintf("%04d%02d%02d", year, month, day));
    set("DateSortDashed", fullDate);
    set("DateMilitary", twoDigits(day) + monthTableEntry(threeLetterMonths, month).toUpper() + twoDigits(yearShort));
    set("Hour", twoDigits(hour));
    set("Hour12", QString::number(hour12));
    set("Hour12Padded", twoDigits(hour12));
    set("Hour24", twoDigits(hour));
    set("Minute", twoDigits(minute));
    set("Second", twoDigits(second));
    setTemplateVariable(map, prefix + QStringLiteral("SubSecond"), subSecond);
    set("AMPM", hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    set("Time", time);
    set("TimeSort", QString::asprintf("%02d%02d%02d", hour, minute, second));
    set("TimeSortDashed", time);
    set("TimeSortLong",
        QString::asprintf("%02d%02d%02d%03lld", hour, minute, second, static_cast<long long>(milliseconds)));
    set("DateTime", QString::asprintf("%04d-%02d-%02d_%02d-%02d-%02d", year, month, day, hour, minute, second));
    set("DayOfWeek", locale.dayName(weekday, QLocale::LongFormat));
    set("DayOfWeekShort", locale.dayName(weekday, QLocale::ShortFormat));
    set("WeekOfYear", twoDigits(c.weekOfYear.value_or(0)));
    set("Quarter", u'Q' + QString::number(quarter));

    if (prefix == QLatin1String("IPTC.")) {
        set("WireDate", map.value(QStringLiteral("IPTC.DayOfWeek")) + QStringLiteral(", ") +
                            monthTableEntry(apStyleMonths, month) + u' ' + QString::number(day) + QStringLiteral(", ") +
                            QString::number(year));
    }
}

void TemplateRenderer::addCurrentDateVariables(TemplateVariableMap& map) const
{
    const QDateTime now = environment.now ? environment.now() : QDateTime();

    TemplateVariableMap today;
    const auto components = environment.calendar.components(now);
    const qint64 milliseconds = components.nanosecond.value_or(0) / 1'000'000;
    addDateVariables(today, QStringLiteral("Today"), now,
                     QString::asprintf("%03lld", static_cast<long long>(milliseconds)));

    static const std::pair<const char*, const char*> copies[] = {
        {"Today", "TodayFullDate"},
        {"TodaySort", "TodayDateSort"},
        {"TodayYear", "TodayYear"},
        {"TodayYearShort", "TodayYearShort"},
        {"TodayMonth", "TodayMonth"},
        {"TodayMonthPadded", "TodayMonthPadded"},
        {"TodayMonthName", "TodayMonthName"},
        {"TodayMonthShort", "TodayMonthShort"},
        {"TodayMonthNameAP", "TodayMonthNameAP"},
        {"TodayDay", "TodayDay"},
        {"TodayDayPadded", "TodayDayPadded"},
        {"TodayDayOfWeek", "TodayDayOfWeek"},
        {"TodayDayOfWeekShort", "TodayDayOfWeekShort"},
        {"TodayMilitary", "TodayDateMilitary"},
        {"Now", "TodayTime"},
        {"NowTimeSort", "TodayTimeSort"},
        {"NowHour24", "TodayHour24"},
        {"NowHour12", "TodayHour12"},
        {"NowHour12Padded", "TodayHour12Padded"},
        {"NowMinute", "TodayMinute"},
        {"NowSecond", "TodaySecond"},
        {"NowAMPM", "TodayAMPM"},
        {"NowTimeSortLong", "TodayTimeSortLong"},
        {"NowSubSecond", "TodaySubSecond"},
    };
    for (const auto& [to, from] : copies)
        copyVariable(map, today, QLatin1String(to), QLatin1String(from));

    for (const auto& [name, days] : {std::pair{"Yesterday", -1}, std::pair{"Tomorrow", 1}}) {
        const auto moved = environment.calendar.addingDays(now, days);
        if (!moved)
            continue;
        TemplateVariableMap family;
        addDateVariables(family, QString(), *moved, std::nullopt);
        copyVariable(map, family, QLatin1String(name), QStringLiteral("FullDate"));
    }
}

void TemplateRenderer::addModificationDateVariables(TemplateVariableMap& map, const QDateTime& date) const
{
    TemplateVariableMap family;
    addDateVariables(family, QString(), date, std::nullopt);
    static const std::pair<const char*, const char*> copies[] = {
        {"ModifiedDate", "FullDate"},     {"ModifiedDateSort", "DateSort"}, {"ModifiedTime", "Time"},
        {"ModifiedTimeSort", "TimeSort"}, {"ModifiedDateTime", "DateTime"},
    };
    for (const auto& [to, from] : copies)
        copyVariable(map, family, QLatin1String(to), QLatin1String(from));
}

} // namespace kestrum
