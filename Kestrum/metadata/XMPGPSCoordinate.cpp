#include "Kestrum/metadata/XMPGPSCoordinate.h"

#include <QStringList>

#include <charconv>
#include <cmath>

namespace kestrum {

namespace {

// A whole text read as a finite decimal number ("12", "-3.5", "+0.25",
// "1e3"); whitespace, other characters and non-finite values fail.
std::optional<double> parseDecimal(QStringView text)
{
    if (text.startsWith(u'+')) {
        text = text.mid(1);
        if (text.startsWith(u'-'))
            return std::nullopt;
    }
    QByteArray ascii;
    ascii.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
        ascii.append(char(c.unicode()));
    }
    double value = 0;
    const char* end = ascii.constData() + ascii.size();
    const auto [stop, error] = std::from_chars(ascii.constData(), end, value, std::chars_format::general);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The shortest fixed-point text that reads back as `value`.
QString shortestDecimal(double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace

std::optional<QString> xmpGPSCoordinateText(double degrees, XMPGPSAxis axis)
{
    if (!std::isfinite(degrees))
        return std::nullopt;
    const double magnitude = std::fabs(degrees);
    const double wholeDegrees = std::trunc(magnitude);
    const double minutes = (magnitude - wholeDegrees) * 60;
    QChar reference;
    if (axis == XMPGPSAxis::latitude)
        reference = degrees < 0 ? u'S' : u'N';
    else
        reference = degrees < 0 ? u'W' : u'E';
    return shortestDecimal(wholeDegrees) + u',' + shortestDecimal(minutes) + reference;
}

std::optional<double> parseXMPGPSCoordinate(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QChar reference = text.back();
    if (reference != u'N' && reference != u'S' && reference != u'E' && reference != u'W')
        return std::nullopt;
    const auto pieces = text.chopped(1).split(u',', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    const std::optional<double> degrees = parseDecimal(pieces[0]);
    const std::optional<double> minutes = parseDecimal(pieces[1]);
    if (!degrees || !minutes)
        return std::nullopt;
    const double value = *degrees + *minutes / 60;
    if (!std::isfinite(value))
        return std::nullopt;
    return reference == u'S' || reference == u'W' ? -value : value;
}

std::optional<double> parseXMPGPSAltitude(QStringView text)
{
    if (const std::optional<double> value = parseDecimal(text))
        return value;
    const auto pieces = text.split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    const std::optional<double> numerator = parseDecimal(pieces[0]);
    const std::optional<double> denominator = parseDecimal(pieces[1]);
    if (!numerator || !denominator || *denominator == 0)
        return std::nullopt;
    const double value = *numerator / *denominator;
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace kestrum
