#pragma once

// One mechanism for the coded EXIF enumerations (exposure program, metering
// mode, white balance, flash, colour space, orientation).
//
// Each enumeration declares its cases with their integer raw values as the
// enumerators' own values, and, in its namespace, a constexpr function
// `exifEnumCases(E*)` returning the table of its cases in declaration order
// with their fixed English display texts (UTF-8). ADL finds the table; the
// functions below and the JSON coding then work for every such enumeration.
//
// The JSON form is the integer raw value. Decoding takes only a raw value
// that names a case; any other number, or a value that is not an integer,
// fails with a DecodingError.

#include "Kestrum/core/Json.h"

#include <QString>
#include <QtGlobal>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>
#include <type_traits>

namespace kestrum {

template <typename E> struct EXIFEnumCase {
    E value;
    std::string_view displayName; // UTF-8
};
template <typename E> EXIFEnumCase(E, const char*) -> EXIFEnumCase<E>;

template <typename E>
concept EXIFCodedEnum = std::is_enum_v<E> && std::is_same_v<std::underlying_type_t<E>, qint64> && requires
{
    exifEnumCases(static_cast<E*>(nullptr));
};

// Every case of E, in declaration order.
template <EXIFCodedEnum E> constexpr auto exifEnumTable()
{
    return exifEnumCases(static_cast<E*>(nullptr));
}

template <EXIFCodedEnum E> constexpr qint64 rawValue(E value)
{
    return static_cast<qint64>(value);
}

// The case whose raw value is exactly `raw`, or nothing.
template <EXIFCodedEnum E> constexpr std::optional<E> exifEnumFromRawValue(qint64 raw)
{
    for (const auto& c : exifEnumTable<E>()) {
        if (rawValue(c.value) == raw)
            return c.value;
    }
    return std::nullopt;
}

// The fixed English display text of a case (never translated).
template <EXIFCodedEnum E> QString displayName(E value)
{
    for (const auto& c : exifEnumTable<E>()) {
        if (c.value == value)
            return QString::fromUtf8(c.displayName.data(), qsizetype(c.displayName.size()));
    }
    return {};
}

namespace detail {
[[noreturn]] void throwUnknownEXIFRawValue(qint64 raw);
} // namespace detail

} // namespace kestrum

namespace nlohmann {

template <typename E> struct adl_serializer<E, std::enable_if_t<kestrum::EXIFCodedEnum<E>>> {
    template <typename J> static void to_json(J& j, E value) { j = kestrum::rawValue(value); }

    template <typename J> static void from_json(const J& j, E& value)
    {
        const qint64 raw = kestrum::decodeValue<qint64>(j);
        const auto decoded = kestrum::exifEnumFromRawValue<E>(raw);
        if (!decoded)
            kestrum::detail::throwUnknownEXIFRawValue(raw);
        value = *decoded;
    }
};

} // namespace nlohmann
