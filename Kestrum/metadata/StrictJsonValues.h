#pragma once

// Strict reading and writing of the plain JSON values of metadata records.
//
// The library's own conversions are lenient (a Boolean reads as the number 1,
// a fractional number truncates into an integer field). The keyed encodings
// of the metadata records must instead fail as a whole on a value of the
// wrong shape, so their fields go through these helpers:
//   integer   an integer number, or a number with no fractional part that
//             fits a signed 64-bit integer
//   real      any number (integer or not), never a Boolean
//   boolean   true or false, never a number
// Every failure is a DecodingError. Writing a real that is not finite fails
// with NonFiniteRealEncodingError instead of writing a null.

#include "Kestrum/core/Error.h"

#include <QString>
#include <QtGlobal>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace kestrum {

// A record held a NaN or an infinite real, which JSON cannot carry.
class NonFiniteRealEncodingError : public Error {
public:
    explicit NonFiniteRealEncodingError(QString key);

    QString message() const override;

    QString key;
};

namespace detail {
[[noreturn]] void throwStrictTypeMismatch(const char* expected, const char* actualType);
[[noreturn]] void throwNotAnInteger(double value);
[[noreturn]] void throwNonFiniteReal(std::string_view key);
} // namespace detail

template <typename J> qint64 readStrictInteger(const J& j)
{
    if (j.is_number_unsigned()) {
        const auto u = j.template get<quint64>();
        if (u > quint64(std::numeric_limits<qint64>::max()))
            detail::throwNotAnInteger(double(u));
        return qint64(u);
    }
    if (j.is_number_integer())
        return j.template get<qint64>();
    if (j.is_number_float()) {
        const double d = j.template get<double>();
        // 2^63 is exactly representable; every integral double below it fits.
        constexpr double limit = 9223372036854775808.0;
        if (!std::isfinite(d) || std::trunc(d) != d || d < -limit || d >= limit)
            detail::throwNotAnInteger(d);
        return qint64(d);
    }
    detail::throwStrictTypeMismatch("integer", j.type_name());
}

template <typename J> double readStrictReal(const J& j)
{
    if (!j.is_number())
        detail::throwStrictTypeMismatch("number", j.type_name());
    return j.template get<double>();
}

template <typename J> bool readStrictBool(const J& j)
{
    if (!j.is_boolean())
        detail::throwStrictTypeMismatch("Boolean", j.type_name());
    return j.template get<bool>();
}

// Reads `key` of an object with `read`; a missing key or a null is absent.
template <typename J, typename Read>
auto optionalStrictField(const J& object, std::string_view key, Read read) -> std::optional<decltype(read(object))>
{
    if (!object.is_object())
        detail::throwStrictTypeMismatch("object", object.type_name());
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return read(*it);
}

// Writes a present real under `key`; refuses NaN and infinities.
template <typename J> void putFiniteReal(J& object, std::string_view key, const std::optional<double>& value)
{
    if (!value)
        return;
    if (!std::isfinite(*value))
        detail::throwNonFiniteReal(key);
    object[std::string(key)] = *value;
}

} // namespace kestrum
