#include "Kestrum/metadata/EXIFPropertyValue.h"

#include <cmath>
#include <limits>

namespace kestrum {

namespace {

bool isSignedIntegerKind(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        return true;
    default:
        return false;
    }
}

bool isUnsignedIntegerKind(int typeId)
{
    switch (typeId) {
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatingKind(int typeId)
{
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

// The integer held by a value of an integer kind, when it fits 64 signed bits.
std::optional<qint64> integerOfIntegerKind(const QVariant& value)
{
    const int typeId = value.typeId();
    if (isSignedIntegerKind(typeId))
        return value.toLongLong();
    if (isUnsignedIntegerKind(typeId)) {
        const qulonglong n = value.toULongLong();
        if (n > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(n);
    }
    return std::nullopt;
}

// The integer part of a finite floating-point number that fits 64 signed
// bits. 2^63 itself is the first double out of range.
std::optional<qint64> truncatedInteger(double real)
{
    if (!std::isfinite(real))
        return std::nullopt;
    const double truncated = std::trunc(real);
    if (truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(truncated);
}

bool hasSurroundingSpace(const QString& text)
{
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

} // namespace

std::optional<QString> exifPropertyText(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<double> exifPropertyReal(const QVariant& value)
{
    const int typeId = value.typeId();
    if (isFloatingKind(typeId))
        return value.toDouble();
    if (isSignedIntegerKind(typeId))
        return double(value.toLongLong());
    if (isUnsignedIntegerKind(typeId))
        return double(value.toULongLong());
    if (typeId == QMetaType::QString) {
        const QString text = value.toString();
        if (text.isEmpty() || hasSurroundingSpace(text))
            return std::nullopt;
        bool ok = false;
        const double real = text.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return real;
    }
    return std::nullopt;
}

std::optional<qint64> exifPropertyInteger(const QVariant& value)
{
    const int typeId = value.typeId();
    if (isSignedIntegerKind(typeId) || isUnsignedIntegerKind(typeId))
        return integerOfIntegerKind(value);
    if (isFloatingKind(typeId))
        return truncatedInteger(value.toDouble());
    if (typeId == QMetaType::QString) {
        const QString text = value.toString();
        qsizetype i = 0;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (i == text.size())
            return std::nullopt;
        for (; i < text.size(); ++i) {
            if (text[i] < u'0' || text[i] > u'9')
                return std::nullopt;
        }
        bool ok = false;
        const qint64 n = text.toLongLong(&ok, 10);
        if (!ok)
            return std::nullopt;
        return n;
    }
    return std::nullopt;
}

std::optional<qint64> exifPropertyExactInteger(const QVariant& value)
{
    const int typeId = value.typeId();
    if (isSignedIntegerKind(typeId) || isUnsignedIntegerKind(typeId))
        return integerOfIntegerKind(value);
    if (isFloatingKind(typeId)) {
        const double real = value.toDouble();
        if (std::isfinite(real) && std::trunc(real) == real)
            return truncatedInteger(real);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> exifPropertyOrientationCode(const QVariant& value)
{
    const auto code = exifPropertyInteger(value);
    if (!code || *code < 1 || *code > 8)
        return std::nullopt;
    return std::uint32_t(*code);
}

} // namespace kestrum
