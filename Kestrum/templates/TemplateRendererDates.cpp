// The date families. They are built for every rendering (capture date,
// current date, yesterday, tomorrow, modification date, IPTC date), so the
// texts are written straight into small buffers rather than through printf,
// and the names of the unprefixed and "IPTC." families are built once.

#include "Kestrum/templates/TemplateRenderer.h"

#include <array>
#include <utility>

namespace kestrum {

namespace {

constexpr std::array<const char*, 12> apStyleMonths{"Jan.", "Feb.", "Mar.", "Apr.", "May",  "Jun.",
                                                    "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
constexpr std::array<const char*, 12> threeLetterMonths{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

std::size_t monthIndex(int month)
{
    return std::size_t(qBound(0, month - 1, 11));
}

// A short text of Latin-1 characters, put together in place. Numbers are
// written as printf's "%0<width>d" writes them.
class ShortText {
public:
    ShortText& number(qint64 value, int width = 1)
    {
        char digits[24];
        int count = 0;
        const bool negative = value < 0;
        quint64 magnitude = negative ? 0 - quint64(value) : quint64(value);
        do {
            digits[count++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (negative)
            put('-');
        for (int pad = (negative ? width - 1 : width) - count; pad > 0; --pad)
            put('0');
        while (count > 0)
            put(digits[--count]);
        return *this;
    }

    ShortText& text(const char* latin1)
    {
        while (*latin1)
            put(*latin1++);
        return *this;
    }

    ShortText& character(char c)
    {
        put(c);
        return *this;
    }

    QString toString() const { return QString::fromLatin1(buffer_, length_); }

private:
    void put(char c)
    {
        if (length_ < qsizetype(sizeof buffer_))
            buffer_[length_++] = c;
    }

    char buffer_[64];
    qsizetype length_ = 0;
};

QString padded(qint64 value, int width)
{
    return ShortText().number(value, width).toString();
}

// The calendar fields of one instant that the date texts are made of.
struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    qint64 milliseconds = 0;
    int weekOfYear = 0;
    int weekday = 1;

    // Nothing when the calendar gives no year, month or day.
    static std::optional<DateParts> of(const TemplateCalendar& calendar, const QDateTime& instant)
    {
        const auto c = calendar.components(instant);
        if (!c.year || !c.month || !c.day)
            return std::nullopt;
        DateParts parts;
        parts.year = *c.year;
        parts.month = *c.month;
        parts.day = *c.day;
        parts.hour = c.hour.value_or(0);
        parts.minute = c.minute.value_or(0);
        parts.second = c.second.value_or(0);
        parts.milliseconds = c.nanosecond.value_or(0) / 1'000'000;
        parts.weekOfYear = c.weekOfYear.value_or(0);
        parts.weekday = c.weekday.value_or(QDate(parts.year, parts.month, parts.day).dayOfWeek());
        return parts;
    }

    int hour12() const { return hour % 12 == 0 ? 12 : hour % 12; }
    int yearShort() const { return ((year % 100) + 100) % 100; }

    QString fullDate() const
    {
        return ShortText().number(year, 4).character('-').number(month, 2).character('-').number(day, 2).toString();
    }
    QString dateSort() const { return ShortText().number(year, 4).number(month, 2).number(day, 2).toString(); }
    QString dateMilitary() const
    {
        return ShortText().number(day, 2).text(threeLetterMonths[monthIndex(month)]).number(yearShort(), 2).toString();
    }
    QString time() const
    {
        return ShortText().number(hour, 2).character('-').number(minute, 2).character('-').number(second, 2).toString();
    }
    QString timeSort() const { return ShortText().number(hour, 2).number(minute, 2).number(second, 2).toString(); }
    QString timeSortLong() const
    {
        return ShortText().number(hour, 2).number(minute, 2).number(second, 2).number(milliseconds, 3).toString();
    }
    QString dateTime() const
    {
        return ShortText()
            .number(year, 4)
            .character('-')
            .number(month, 2)
            .character('-')
            .number(day, 2)
            .character('_')
            .number(hour, 2)
            .character('-')
            .number(minute, 2)
            .character('-')
            .number(second, 2)
            .toString();
    }
    QString amPm() const { return hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"); }
    QString apStyleMonth() const { return QLatin1String(apStyleMonths[monthIndex(month)]); }
};

// The family's names in the order they are set.
enum Name {
    Year,
    YearShort,
    MonthNumber,
    Month,
    MonthPadded,
    MonthName,
    MonthShort,
    MonthNameAP,
    Day,
    DayPadded,
    FullDate,
    DateSort,
    DateSortDashed,
    DateMilitary,
    Hour,
    Hour12,
    Hour12Padded,
    Hour24,
    Minute,
    Second,
    SubSecond,
    AMPM,
    Time,
    TimeSort,
    TimeSortDashed,
    TimeSortLong,
    DateTime,
    DayOfWeek,
    DayOfWeekShort,
    WeekOfYear,
    Quarter,
    WireDate,
    nameCount
};

constexpr std::array<const char*, nameCount> suffixes{
    "Year",           "YearShort",  "MonthNumber",  "Month",          "MonthPadded",  "MonthName",      "MonthShort",
    "MonthNameAP",    "Day",        "DayPadded",    "FullDate",       "DateSort",     "DateSortDashed", "DateMilitary",
    "Hour",           "Hour12",     "Hour12Padded", "Hour24",         "Minute",       "Second",         "SubSecond",
    "AMPM",           "Time",       "TimeSort",     "TimeSortDashed", "TimeSortLong", "DateTime",       "DayOfWeek",
    "DayOfWeekShort", "WeekOfYear", "Quarter",      "WireDate"};

using FamilyNames = std::array<QString, nameCount>;

FamilyNames familyNames(const QString& prefix)
{
    FamilyNames names;
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = prefix + QLatin1String(suffixes[i]);
    return names;
}

// The names of the two families every rendering builds, made once; nothing
// for another prefix.
const FamilyNames* sharedNames(const QString& prefix)
{
    static const FamilyNames unprefixed = familyNames(QString());
    static const FamilyNames iptc = familyNames(QStringLiteral("IPTC."));
    if (prefix.isEmpty())
        return &unprefixed;
    if (prefix == QLatin1String("IPTC."))
        return &iptc;
    return nullptr;
}

// "Tuesday, Jan. 7, 2025".
QString wireDateText(const QString& dayOfWeek, const QString& apStyleMonth, const QString& day, const QString& year)
{
    return dayOfWeek + QStringLiteral(", ") + apStyleMonth + u' ' + day + QStringLiteral(", ") + year;
}

// Sets `name` to `value` when there are parts, else removes it.
template <typename Text>
void setOrRemove(TemplateVariableMap& map, const QString& name, const std::optional<DateParts>& parts, Text&& text)
{
    if (parts)
        map.insert(name, text(*parts));
    else
        map.remove(name);
}

} // namespace

void TemplateRenderer::addDateVariables(TemplateVariableMap& map, const QString& prefix, const QDateTime& date,
                                        const std::optional<QString>& subSecond) const
{
    const auto parts = DateParts::of(environment.calendar, date);
    if (!parts)
        return;
    const DateParts& p = *parts;
    FamilyNames ownNames;
    const FamilyNames* shared = sharedNames(prefix);
    if (!shared)
        ownNames = familyNames(prefix);
    const FamilyNames& names = shared ? *shared : ownNames;
    const QLocale& locale = environment.locale;
    const auto set = [&](Name name, const QString& value) { map.insert(names[name], value); };

    const QString month = QString::number(p.month);
    const QString fullDate = p.fullDate();
    const QString hour = padded(p.hour, 2);
    const QString time = p.time();
    const QString dayOfWeek = locale.dayName(p.weekday, QLocale::LongFormat);
    const QString apStyleMonth = p.apStyleMonth();

    set(Year, QString::number(p.year));
    set(YearShort, padded(p.yearShort(), 2));
    set(MonthNumber, month);
    set(Month, month);
    set(MonthPadded, padded(p.month, 2));
    set(MonthName, locale.monthName(p.month, QLocale::LongFormat));
    set(MonthShort, locale.monthName(p.month, QLocale::ShortFormat));
    set(MonthNameAP, apStyleMonth);
    set(Day, QString::number(p.day));
    set(DayPadded, padded(p.day, 2));
    set(FullDate, fullDate);
    set(DateSort, p.dateSort());
    set(DateSortDashed, fullDate);
    set(DateMilitary, p.dateMilitary());
    set(Hour, hour);
    set(Hour12, QString::number(p.hour12()));
    set(Hour12Padded, padded(p.hour12(), 2));
    set(Hour24, hour);
    set(Minute, padded(p.minute, 2));
    set(Second, padded(p.second, 2));
    setTemplateVariable(map, names[SubSecond], subSecond);
    set(AMPM, p.amPm());
    set(Time, time);
    set(TimeSort, p.timeSort());
    set(TimeSortDashed, time);
    set(TimeSortLong, p.timeSortLong());
    set(DateTime, p.dateTime());
    set(DayOfWeek, dayOfWeek);
    set(DayOfWeekShort, locale.dayName(p.weekday, QLocale::ShortFormat));
    set(WeekOfYear, padded(p.weekOfYear, 2));
    set(Quarter, u'Q' + QString::number((p.month - 1) / 3 + 1));

    if (prefix == QLatin1String("IPTC.")) {
        set(WireDate, wireDateText(dayOfWeek, apStyleMonth, QString::number(p.day), QString::number(p.year)));
    }
}

bool TemplateRenderer::copyDateFamilyAsIPTC(TemplateVariableMap& map)
{
    const FamilyNames& from = *sharedNames(QString());
    const FamilyNames& to = *sharedNames(QStringLiteral("IPTC."));
    if (!map.contains(from[FullDate]))
        return false;
    for (int name = 0; name < WireDate; ++name) {
        if (name == SubSecond)
            map.remove(to[name]);
        else
            map.insert(to[name], map.value(from[name]));
    }
    map.insert(to[WireDate], wireDateText(map.value(from[DayOfWeek]), map.value(from[MonthNameAP]),
                                          map.value(from[Day]), map.value(from[Year])));
    return true;
}

void TemplateRenderer::addCurrentDateVariables(TemplateVariableMap& map) const
{
    const QDateTime now = environment.now ? environment.now() : QDateTime();
    const auto parts = DateParts::of(environment.calendar, now);
    const QLocale& locale = environment.locale;
    const auto set = [&](const QString& name, auto&& text) { setOrRemove(map, name, parts, text); };

    set(QStringLiteral("Today"), [](const DateParts& p) { return p.fullDate(); });
    set(QStringLiteral("TodaySort"), [](const DateParts& p) { return p.dateSort(); });
    set(QStringLiteral("TodayYear"), [](const DateParts& p) { return QString::number(p.year); });
    set(QStringLiteral("TodayYearShort"), [](const DateParts& p) { return padded(p.yearShort(), 2); });
    set(QStringLiteral("TodayMonth"), [](const DateParts& p) { return QString::number(p.month); });
    set(QStringLiteral("TodayMonthPadded"), [](const DateParts& p) { return padded(p.month, 2); });
    set(QStringLiteral("TodayMonthName"),
        [&locale](const DateParts& p) { return locale.monthName(p.month, QLocale::LongFormat); });
    set(QStringLiteral("TodayMonthShort"),
        [&locale](const DateParts& p) { return locale.monthName(p.month, QLocale::ShortFormat); });
    set(QStringLiteral("TodayMonthNameAP"), [](const DateParts& p) { return p.apStyleMonth(); });
    set(QStringLiteral("TodayDay"), [](const DateParts& p) { return QString::number(p.day); });
    set(QStringLiteral("TodayDayPadded"), [](const DateParts& p) { return padded(p.day, 2); });
    set(QStringLiteral("TodayDayOfWeek"),
        [&locale](const DateParts& p) { return locale.dayName(p.weekday, QLocale::LongFormat); });
    set(QStringLiteral("TodayDayOfWeekShort"),
        [&locale](const DateParts& p) { return locale.dayName(p.weekday, QLocale::ShortFormat); });
    set(QStringLiteral("TodayMilitary"), [](const DateParts& p) { return p.dateMilitary(); });
    set(QStringLiteral("Now"), [](const DateParts& p) { return p.time(); });
    set(QStringLiteral("NowTimeSort"), [](const DateParts& p) { return p.timeSort(); });
    set(QStringLiteral("NowHour24"), [](const DateParts& p) { return padded(p.hour, 2); });
    set(QStringLiteral("NowHour12"), [](const DateParts& p) { return QString::number(p.hour12()); });
    set(QStringLiteral("NowHour12Padded"), [](const DateParts& p) { return padded(p.hour12(), 2); });
    set(QStringLiteral("NowMinute"), [](const DateParts& p) { return padded(p.minute, 2); });
    set(QStringLiteral("NowSecond"), [](const DateParts& p) { return padded(p.second, 2); });
    set(QStringLiteral("NowAMPM"), [](const DateParts& p) { return p.amPm(); });
    set(QStringLiteral("NowTimeSortLong"), [](const DateParts& p) { return p.timeSortLong(); });
    set(QStringLiteral("NowSubSecond"), [](const DateParts& p) { return padded(p.milliseconds, 3); });

    // Only the date of the days around today is offered.
    for (const auto& [name, days] :
         {std::pair{QStringLiteral("Yesterday"), -1}, std::pair{QStringLiteral("Tomorrow"), 1}}) {
        const auto moved = environment.calendar.addingDays(now, days);
        if (!moved)
            continue;
        setOrRemove(map, name, DateParts::of(environment.calendar, *moved),
                    [](const DateParts& p) { return p.fullDate(); });
    }
}

void TemplateRenderer::addModificationDateVariables(TemplateVariableMap& map, const QDateTime& date) const
{
    const auto parts = DateParts::of(environment.calendar, date);
    setOrRemove(map, QStringLiteral("ModifiedDate"), parts, [](const DateParts& p) { return p.fullDate(); });
    setOrRemove(map, QStringLiteral("ModifiedDateSort"), parts, [](const DateParts& p) { return p.dateSort(); });
    setOrRemove(map, QStringLiteral("ModifiedTime"), parts, [](const DateParts& p) { return p.time(); });
    setOrRemove(map, QStringLiteral("ModifiedTimeSort"), parts, [](const DateParts& p) { return p.timeSort(); });
    setOrRemove(map, QStringLiteral("ModifiedDateTime"), parts, [](const DateParts& p) { return p.dateTime(); });
}

} // namespace kestrum
