#include "Kestrum/core/Json.h"

#include <QTimeZone>

#include <cmath>

namespace kestrum {

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since the Unix epoch.
constexpr qint64 kReferenceDateMsecs = 978307200000LL;

double requireNumber(const Json& value)
{
    if (!value.is_number())
        throwTypeMismatch("number", value.type_name());
    const double n = value.get<double>();
    if (!std::isfinite(n))
        throw DecodingError(DecodingError::Kind::dataCorrupted, QStringLiteral("date is not a finite number"));
    return n;
}

QDateTime fromUnixMsecs(double msecs)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(msecs)), QTimeZone::utc());
}

} // namespace

void throwTypeMismatch(const char* expected, const char* actualType)
{
    throw DecodingError(DecodingError::Kind::typeMismatch,
                        QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), QLatin1String(actualType)));
}

void throwKeyNotFound(std::string_view key)
{
    throw DecodingError(DecodingError::Kind::keyNotFound,
                        QString::fromUtf8(key.data(), qsizetype(key.size())));
}

NonFiniteRealEncodingError::NonFiniteRealEncodingError(QString key) : key(std::move(key))
{
}

QString NonFiniteRealEncodingError::message() const
{
    return QStringLiteral("The value of “%1” is not a finite number and can’t be encoded.").arg(key);
}

void throwNonFiniteReal(std::string_view key)
{
    throw NonFiniteRealEncodingError(QString::fromUtf8(key.data(), qsizetype(key.size())));
}

void throwNumberOutOfRange()
{
    throw DecodingError(DecodingError::Kind::dataCorrupted,
                        QStringLiteral("number does not fit the expected type"));
}

QString iso8601String(const QDateTime& date, bool fractionalSeconds)
{
    return date.toUTC().toString(fractionalSeconds ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")
                                                   : QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

QDateTime parseIso8601(QStringView text)
{
    // Qt's ISODateWithMs accepts "Z", "+hh:mm", "+hhmm" and fractions, but
    // also a bare local time; an instant needs its zone.
    const QString s = text.trimmed().toString();
    if (s.size() < 20 || s.at(10) != u'T')
        return {};
    const QChar last = s.back();
    const bool hasZone = last == u'Z' || last == u'z' ||
                         (s.size() >= 6 && (s.at(s.size() - 6) == u'+' || s.at(s.size() - 6) == u'-')) ||
                         (s.size() >= 5 && (s.at(s.size() - 5) == u'+' || s.at(s.size() - 5) == u'-'));
    if (!hasZone)
        return {};
    QDateTime parsed = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return {};
    return parsed.toUTC();
}

Json encodeDate(const QDateTime& date, DateCoding coding)
{
    if (!date.isValid())
        return nullptr;
    const qint64 msecs = date.toMSecsSinceEpoch();
    switch (coding) {
    case DateCoding::referenceDateSeconds:
        return double(msecs - kReferenceDateMsecs) / 1000.0;
    case DateCoding::unixSeconds:
        return double(msecs) / 1000.0;
    case DateCoding::unixMilliseconds:
        return msecs;
    case DateCoding::iso8601:
        return iso8601String(date, false).toStdString();
    case DateCoding::iso8601Fractional:
        return iso8601String(date, true).toStdString();
    }
    return nullptr;
}

QDateTime decodeDate(const Json& value, DateCoding coding)
{
    switch (coding) {
    case DateCoding::referenceDateSeconds:
        return fromUnixMsecs(requireNumber(value) * 1000.0 + double(kReferenceDateMsecs));
    case DateCoding::unixSeconds:
        return fromUnixMsecs(requireNumber(value) * 1000.0);
    case DateCoding::unixMilliseconds:
        return fromUnixMsecs(requireNumber(value));
    case DateCoding::iso8601:
    case DateCoding::iso8601Fractional: {
        if (!value.is_string())
            throwTypeMismatch("string", value.type_name());
        const QDateTime parsed = parseIso8601(QString::fromStdString(value.get<std::string>()));
        if (!parsed.isValid())
            throw DecodingError(DecodingError::Kind::dataCorrupted,
                                QStringLiteral("expected an ISO 8601 date"));
        return parsed;
    }
    }
    return {};
}

namespace detail {

Json parseJsonText(const QByteArray& text)
{
    Json parsed = Json::parse(text.constBegin(), text.constEnd(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded())
        throw DecodingError(DecodingError::Kind::dataCorrupted, QStringLiteral("not valid JSON"));
    return parsed;
}

void rethrowAsDecodingError()
{
    try {
        throw;
    } catch (const nlohmann::json::out_of_range& e) {
        throw DecodingError(DecodingError::Kind::keyNotFound, QString::fromUtf8(e.what()));
    } catch (const nlohmann::json::type_error& e) {
        throw DecodingError(DecodingError::Kind::typeMismatch, QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, QString::fromUtf8(e.what()));
    }
}

} // namespace detail
} // namespace kestrum

namespace nlohmann {

using kestrum::throwTypeMismatch;

void adl_serializer<QString>::to_json(json& j, const QString& value)
{
    j = value.toStdString();
}

void adl_serializer<QString>::from_json(const json& j, QString& value)
{
    if (!j.is_string())
        throwTypeMismatch("string", j.type_name());
    const auto& s = j.get_ref<const std::string&>();
    value = QString::fromUtf8(s.data(), qsizetype(s.size()));
}

void adl_serializer<QUuid>::to_json(json& j, const QUuid& value)
{
    j = value.toString(QUuid::WithoutBraces).toUpper().toStdString();
}

void adl_serializer<QUuid>::from_json(const json& j, QUuid& value)
{
    if (!j.is_string())
        throwTypeMismatch("string", j.type_name());
    const auto& s = j.get_ref<const std::string&>();
    // Exactly the 36-character hyphenated form, any letter case.
    const QUuid parsed = s.size() == 36 ? QUuid::fromString(QLatin1String(s.data(), 36)) : QUuid();
    if (parsed.isNull() && s != "00000000-0000-0000-0000-000000000000")
        throw kestrum::DecodingError(kestrum::DecodingError::Kind::dataCorrupted,
                                     QStringLiteral("invalid UUID \"%1\"").arg(QString::fromStdString(s)));
    value = parsed;
}

void adl_serializer<QDateTime>::to_json(json& j, const QDateTime& value)
{
    j = kestrum::encodeDate(value);
}

void adl_serializer<QDateTime>::from_json(const json& j, QDateTime& value)
{
    value = kestrum::decodeDate(j);
}

void adl_serializer<QByteArray>::to_json(json& j, const QByteArray& value)
{
    j = value.toBase64().toStdString();
}

void adl_serializer<QByteArray>::from_json(const json& j, QByteArray& value)
{
    if (!j.is_string())
        throwTypeMismatch("string", j.type_name());
    const auto& s = j.get_ref<const std::string&>();
    auto result = QByteArray::fromBase64Encoding(QByteArray(s.data(), qsizetype(s.size())),
                                                 QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        throw kestrum::DecodingError(kestrum::DecodingError::Kind::dataCorrupted,
                                     QStringLiteral("invalid Base64 data"));
    value = std::move(result.decoded);
}

void adl_serializer<QUrl>::to_json(json& j, const QUrl& value)
{
    j = value.toString(QUrl::FullyEncoded).toStdString();
}

void adl_serializer<QUrl>::from_json(const json& j, QUrl& value)
{
    if (!j.is_string())
        throwTypeMismatch("string", j.type_name());
    const auto& s = j.get_ref<const std::string&>();
    QUrl url(QString::fromUtf8(s.data(), qsizetype(s.size())), QUrl::StrictMode);
    if (!url.isValid() || s.empty())
        throw kestrum::DecodingError(kestrum::DecodingError::Kind::dataCorrupted,
                                     QStringLiteral("invalid URL \"%1\"").arg(QString::fromStdString(s)));
    value = std::move(url);
}

} // namespace nlohmann
