#include "Kestrum/metadata/StrictJsonValues.h"

namespace kestrum {

NonFiniteRealEncodingError::NonFiniteRealEncodingError(QString key) : key(std::move(key))
{
}

QString NonFiniteRealEncodingError::message() const
{
    return QStringLiteral("The value of “%1” is not a finite number and can’t be encoded.").arg(key);
}

namespace detail {

void throwStrictTypeMismatch(const char* expected, const char* actualType)
{
    throw DecodingError(
        DecodingError::Kind::typeMismatch,
        QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), QLatin1String(actualType)));
}

void throwNotAnInteger(double value)
{
    throw DecodingError(DecodingError::Kind::dataCorrupted,
                        QStringLiteral("the number %1 is not a 64-bit integer").arg(value, 0, 'g', 17));
}

void throwNonFiniteReal(std::string_view key)
{
    throw NonFiniteRealEncodingError(QString::fromUtf8(key.data(), qsizetype(key.size())));
}

} // namespace detail
} // namespace kestrum
