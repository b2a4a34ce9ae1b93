#pragma once

// JSON coding shared by every value type.
//
// Types code themselves with to_json/from_json found by ADL. This header adds
// the Qt types and case-named enumerations:
//   QString     UTF-8 text
//   QUuid       upper-case text without braces
//   QDateTime   seconds since 2001-01-01 00:00 UTC as a number (the default);
//               other date codings through encodeDate/decodeDate
//   QByteArray  Base64 text
//   QUrl        the URL's text, percent-encoded
//   enums       their stored case name (EnumNames.h)
// Decoding a value of the wrong shape throws kestrum::DecodingError.
// Optional fields are omitted when absent: putOptional / optionalField.

#include "Kestrum/core/EnumNames.h"
#include "Kestrum/core/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

namespace kestrum {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

enum class DateCoding {
    referenceDateSeconds,  // seconds since 2001-01-01 UTC as a number
    unixSeconds,           // seconds since 1970-01-01 UTC as a number
    unixMilliseconds,      // milliseconds since 1970-01-01 UTC as a number
    iso8601,               // "2024-05-01T12:30:00Z"
    iso8601Fractional,     // "2024-05-01T12:30:00.123Z"
};

Json encodeDate(const QDateTime& date, DateCoding coding = DateCoding::referenceDateSeconds);
QDateTime decodeDate(const Json& value, DateCoding coding = DateCoding::referenceDateSeconds);

// ISO 8601 text of an instant in UTC ("Z"); with or without milliseconds.
QString iso8601String(const QDateTime& date, bool fractionalSeconds = false);
// Parses ISO 8601 with "Z" or a "+hh:mm"/"+hhmm" offset, with or without
// fractional seconds. Returns an invalid QDateTime when the text is not one.
QDateTime parseIso8601(QStringView text);

// `actualType` is the library's type_name() of the value found.
[[noreturn]] void throwTypeMismatch(const char* expected, const char* actualType);
[[noreturn]] void throwKeyNotFound(std::string_view key);
[[noreturn]] void throwNumberOutOfRange();

// Decodes a value as T, strictly for numbers and truth values: an integer
// must be a JSON integer (or a real with no fraction, within range), a bool
// must be true/false, a real any number. The library's own conversions would
// turn true into 1 and truncate 3.5 to 3.
template <typename T, typename J>
T decodeValue(const J& value)
{
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean())
            throwTypeMismatch("boolean", value.type_name());
        return value.template get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (value.is_number_integer()) {
            if (value.is_number_unsigned()) {
                const auto n = value.template get<std::uint64_t>();
                if (n > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                    throwNumberOutOfRange();
                return static_cast<T>(n);
            }
            const auto n = value.template get<std::int64_t>();
            if (std::cmp_less(n, std::numeric_limits<T>::min()) || std::cmp_greater(n, std::numeric_limits<T>::max()))
                throwNumberOutOfRange();
            return static_cast<T>(n);
        }
        if (value.is_number_float()) {
            const double d = value.template get<double>();
            if (!(d == std::trunc(d)) || d < double(std::numeric_limits<T>::min()) ||
                d >= std::ldexp(1.0, std::numeric_limits<T>::digits))
                throwNumberOutOfRange();
            return static_cast<T>(d);
        }
        throwTypeMismatch("integer", value.type_name());
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number())
            throwTypeMismatch("number", value.type_name());
        return value.template get<T>();
    } else {
        return value.template get<T>();
    }
}

// Reads `key` from an object; absent or null gives nothing. A present value
// of the wrong shape throws.
template <typename T, typename J>
std::optional<T> optionalField(const J& object, std::string_view key)
{
    if (!object.is_object())
        throwTypeMismatch("object", object.type_name());
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return decodeValue<T>(*it);
}

template <typename T, typename J>
T requiredField(const J& object, std::string_view key)
{
    if (!object.is_object())
        throwTypeMismatch("object", object.type_name());
    const auto it = object.find(key);
    if (it == object.end())
        throwKeyNotFound(key);
    return decodeValue<T>(*it);
}

// A record held a NaN or an infinite real, which JSON cannot carry (the
// library would write null and the value would read back as absent).
class NonFiniteRealEncodingError : public Error {
public:
    explicit NonFiniteRealEncodingError(QString key);
    QString message() const override;

    QString key;
};

[[noreturn]] void throwNonFiniteReal(std::string_view key);

// Writes `key` only when the value is present; a non-finite real throws
// NonFiniteRealEncodingError.
template <typename T, typename J>
void putOptional(J& object, std::string_view key, const std::optional<T>& value)
{
    if (!value)
        return;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(*value))
            throwNonFiniteReal(key);
    }
    object[std::string(key)] = *value;
}

// Parses UTF-8 JSON text and decodes it as T; any failure becomes a
// DecodingError (never a raw library exception).
template <typename T>
T decodeJson(const QByteArray& text);

template <typename T>
QByteArray encodeJson(const T& value)
{
    std::string s;
    if constexpr (std::is_same_v<T, Json>) {
        s = value.dump();
    } else {
        // Converted into a complete value: a conversion that throws part-way
        // then frees what it built (a Json constructed from `value` would not).
        Json j;
        Json::json_serializer<T, void>::to_json(j, value);
        s = j.dump();
    }
    return QByteArray(s.data(), qsizetype(s.size()));
}

namespace detail {
Json parseJsonText(const QByteArray& text);
[[noreturn]] void rethrowAsDecodingError();
} // namespace detail

template <typename T>
T decodeJson(const QByteArray& text)
{
    try {
        return decodeValue<T>(detail::parseJsonText(text));
    } catch (const Error&) {
        throw;
    } catch (...) {
        detail::rethrowAsDecodingError();
    }
}

} // namespace kestrum

namespace nlohmann {

template <>
struct adl_serializer<QString> {
    static void to_json(json& j, const QString& value);
    static void from_json(const json& j, QString& value);
};

template <>
struct adl_serializer<QUuid> {
    static void to_json(json& j, const QUuid& value);
    static void from_json(const json& j, QUuid& value);
};

template <>
struct adl_serializer<QDateTime> {
    static void to_json(json& j, const QDateTime& value);
    static void from_json(const json& j, QDateTime& value);
};

template <>
struct adl_serializer<QByteArray> {
    static void to_json(json& j, const QByteArray& value);
    static void from_json(const json& j, QByteArray& value);
};

template <>
struct adl_serializer<QUrl> {
    static void to_json(json& j, const QUrl& value);
    static void from_json(const json& j, QUrl& value);
};

template <typename E>
struct adl_serializer<E, std::enable_if_t<kestrum::NamedEnum<E>>> {
    template <typename J>
    static void to_json(J& j, E value)
    {
        j = std::string(kestrum::enumName(value));
    }
    template <typename J>
    static void from_json(const J& j, E& value)
    {
        if (!j.is_string())
            kestrum::throwTypeMismatch("string", j.type_name());
        const auto& text = j.template get_ref<const std::string&>();
        const auto decoded = kestrum::enumFromString<E>(std::string_view(text));
        if (!decoded)
            throw kestrum::DecodingError(kestrum::DecodingError::Kind::dataCorrupted,
                                         QStringLiteral("unknown case \"%1\"").arg(QString::fromStdString(text)));
        value = *decoded;
    }
};

} // namespace nlohmann
