#include "Kestrum/xmp/XMPValueReader.h"

#include "Kestrum/xmp/XMPMeta.h"

#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace kestrum {

std::optional<QString> XMPValueReader::text(QAnyStringView ns, QAnyStringView path) const
{
    return meta_.stringProperty(ns, path);
}

std::optional<bool> XMPValueReader::boolean(QAnyStringView ns, QAnyStringView path) const
{
    return meta_.boolProperty(ns, path);
}

std::optional<std::int64_t> XMPValueReader::integer(QAnyStringView ns, QAnyStringView path) const
{
    return meta_.intProperty(ns, path);
}

std::optional<double> XMPValueReader::real(QAnyStringView ns, QAnyStringView path) const
{
    return meta_.doubleProperty(ns, path);
}

std::optional<QDateTime> XMPValueReader::date(QAnyStringView ns, QAnyStringView path) const
{
    return meta_.dateProperty(ns, path);
}

std::optional<std::vector<QString>> XMPValueReader::textList(QAnyStringView ns, QAnyStringView path) const
{
    std::optional<QStringList> items = meta_.stringArray(ns, path);
    if (!items)
        return std::nullopt;
    return std::vector<QString>(items->begin(), items->end());
}

std::optional<AltLang> XMPValueReader::altLang(QAnyStringView ns, QAnyStringView path) const
{
    return meta_.altLang<AltLang>(ns, path);
}

std::optional<double> XMPValueReader::realWithFallback(QAnyStringView ns, QAnyStringView path) const
{
    if (std::optional<double> value = real(ns, path))
        return value;
    const std::optional<QString> stored = text(ns, path);
    if (!stored)
        return std::nullopt;
    return realFromText(*stored);
}

int XMPValueReader::itemCount(QAnyStringView ns, QAnyStringView path) const { return meta_.arrayCount(ns, path); }

QString XMPValueReader::itemPath(const QString& arrayPath, int index)
{
    return arrayPath + u'[' + QString::number(index) + u']';
}

QString XMPValueReader::fieldPath(const QString& path, QStringView prefix, QStringView name)
{
    QString result = path;
    result.reserve(path.size() + prefix.size() + name.size() + 2);
    result.append(u'/').append(prefix).append(u':').append(name);
    return result;
}

std::optional<double> XMPValueReader::decimalNumber(QStringView text)
{
    const std::string digits = text.toString().toStdString();
    const char* first = digits.data();
    const char* last = first + digits.size();
    // A plus sign is allowed where a minus sign would be.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && (*first == '-' || *first == '+'))
            return std::nullopt;
    }
    if (first == last)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

std::optional<double> XMPValueReader::realFromText(QStringView text)
{
    if (std::optional<double> value = decimalNumber(text))
        return value;
    const QList<QStringView> pieces = text.split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    const std::optional<double> numerator = decimalNumber(pieces[0]);
    const std::optional<double> denominator = decimalNumber(pieces[1]);
    if (!numerator || !denominator || *denominator == 0)
        return std::nullopt;
    return *numerator / *denominator;
}

std::optional<std::int64_t> XMPValueReader::wholeNumber(QStringView text)
{
    QStringView digits = text;
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    if (digits.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number so that the minimum fits.
    std::int64_t value = 0;
    constexpr std::int64_t minimum = std::numeric_limits<std::int64_t>::min();
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (value < (minimum + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == minimum)
            return std::nullopt;
        value = -value;
    }
    return value;
}

} // namespace kestrum
