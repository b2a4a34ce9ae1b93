// Date properties.
//
// The toolkit's C interface parses ISO 8601 dates into numbers only: it does
// not tell whether the text held a time or a time zone, and it renders dates
// without them. The toolkit still decides which texts are dates; the parts
// present are read from the accepted text here, and dates are rendered here
// the way the toolkit renders a complete date record.

#include "Kestrum/bridges/XMPBridgeSupport.h"
#include "Kestrum/bridges/XMPNamespaces.h"

#include <algorithm>
#include <cstdio>

namespace kestrum {

using namespace xmpbridge;

namespace {

// Which parts an ISO 8601 text that the toolkit accepted holds: an optional
// date, then "T" and a time, then an optional "Z" or signed offset.
void readParts(std::string_view text, XMPBridgeDateTime& date)
{
    const auto timeStart = text.find('T');
    date.hasDate = !text.empty() && text.front() != 'T';
    date.hasTime = timeStart != std::string_view::npos;
    date.hasTimeZone =
        date.hasTime && (text.back() == 'Z' || text.find_first_of("+-", timeStart) != std::string_view::npos);
}

bool readDate(XmpPtr document, const char* ns, const char* name, XMPBridgeDateTime& date)
{
    ToolkitString text;
    if (!text.get() || !xmp_get_property(document, ns, name, text.get(), nullptr))
        return false;
    XmpDateTime parsed{};
    if (!xmp_get_property_date(document, ns, name, &parsed, nullptr))
        return false;
    date = XMPBridgeDateTime{};
    date.year = parsed.year;
    date.month = parsed.month;
    date.day = parsed.day;
    date.hour = parsed.hour;
    date.minute = parsed.minute;
    date.second = parsed.second;
    date.nanoSecond = parsed.nanoSecond;
    date.tzSign = parsed.tzSign;
    date.tzHour = parsed.tzHour;
    date.tzMinute = parsed.tzMinute;
    readParts(text.view(), date);
    return true;
}

// Parses free text as the toolkit would parse a date property's value.
bool parseDateText(const char* text, XMPBridgeDateTime& date)
{
    XmpPtr scratch = xmp_new_empty();
    if (!scratch)
        return false;
    const bool parsed = xmp_set_property(scratch, XMPNamespace::xmp, "CreateDate", text, 0) &&
                        readDate(scratch, XMPNamespace::xmp, "CreateDate", date);
    xmp_free(scratch);
    return parsed;
}

// The toolkit's ISO 8601 rendering: the shortest form that keeps the parts
// present; seconds only when not zero, fractional seconds without trailing
// zeros, "Z" for UTC.
std::string renderDate(const XMPBridgeDateTime& date)
{
    int month = date.month;
    int day = date.day;
    if (month == 0) {
        if (day != 0 || date.hasTime)
            month = 1;
    } else {
        month = std::clamp(month, 1, 12);
    }
    if (day == 0) {
        if (date.hasTime)
            day = 1;
    } else {
        day = std::clamp(day, 1, 31);
    }

    char buffer[96];
    if (month == 0) {
        std::snprintf(buffer, sizeof buffer, "%.4d", date.year);
        return buffer;
    }
    if (day == 0) {
        std::snprintf(buffer, sizeof buffer, "%.4d-%02d", date.year, month);
        return buffer;
    }
    if (!date.hasTime) {
        std::snprintf(buffer, sizeof buffer, "%.4d-%02d-%02d", date.year, month, day);
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.4d-%02d-%02dT%02d:%02d", date.year, month, day, date.hour, date.minute);
    std::string text = buffer;
    if (date.second != 0 || date.nanoSecond != 0) {
        std::snprintf(buffer, sizeof buffer, ":%02d", date.second);
        text += buffer;
        if (date.nanoSecond != 0) {
            std::snprintf(buffer, sizeof buffer, ".%09d", date.nanoSecond);
            std::string fraction = buffer;
            while (fraction.back() == '0')
                fraction.pop_back();
            text += fraction;
        }
    }
    if (date.hasTimeZone) {
        if (date.tzSign == 0) {
            text += 'Z';
        } else {
            std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", date.tzSign < 0 ? '-' : '+', date.tzHour,
                          date.tzMinute);
            text += buffer;
        }
    }
    return text;
}

} // namespace

bool xmpBridgeGetDate(XMPBridgeMeta* meta, const char* ns, const char* name, XMPBridgeDateTime* out)
{
    if (!validArguments(meta, ns, name) || !out)
        return false;
    return guarded(false, [&] {
        XMPBridgeDateTime date;
        if (!readDate(toolkitDocument(meta), ns, name, date))
            return false;
        *out = date;
        return true;
    });
}

char* xmpBridgeGetDateText(XMPBridgeMeta* meta, const char* ns, const char* name)
{
    if (!validArguments(meta, ns, name))
        return nullptr;
    return guarded<char*>(nullptr, [&]() -> char* {
        XMPBridgeDateTime date;
        if (!readDate(toolkitDocument(meta), ns, name, date))
            return nullptr;
        return copyText(renderDate(date));
    });
}

bool xmpBridgeSetDate(XMPBridgeMeta* meta, const char* ns, const char* name, const char* isoText)
{
    if (!validArguments(meta, ns, name) || !isoText)
        return false;
    return guarded(false, [&] {
        XMPBridgeDateTime date;
        if (!parseDateText(isoText, date))
            return false;
        return xmp_set_property(toolkitDocument(meta), ns, name, renderDate(date).c_str(), 0);
    });
}

} // namespace kestrum
