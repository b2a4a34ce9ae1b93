#pragma once

// Field tables of the metadata records (IPTC blocks and their structures).
//
// A record lists its fields once, each as its coding key and member, in
// declaration order; its keyed JSON coding and its equality follow from that
// list, so the three can never disagree about a field.
//
// Coding: an absent field writes nothing; a missing key or a null reads as
// absent; keys outside the list are ignored; a present value of the wrong
// shape throws DecodingError and no partial record is produced.
//
// Equality: field by field in declaration order, absent equal only to absent;
// texts by Unicode canonical equivalence, reals by IEEE equality (a NaN
// equals nothing), lists element by element in order, text maps entry by
// entry whatever their order, nested records by their own equality.
//
// Include this only from the records' source files.

#include "Kestrum/core/CanonicalText.h"
#include "Kestrum/core/Json.h"
#include "Kestrum/core/TextCompare.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace kestrum::detail {

template <typename Record, typename Value>
struct RecordField {
    std::string_view key;
    std::optional<Value> Record::*member;
};

template <typename Record, typename Value>
constexpr RecordField<Record, Value> field(std::string_view key, std::optional<Value> Record::*member)
{
    return {key, member};
}

struct RecordCodingOptions {
    DateCoding dates = DateCoding::referenceDateSeconds;
};

template <typename T>
inline constexpr bool isVector = false;
template <typename T>
inline constexpr bool isVector<std::vector<T>> = true;

template <typename T>
inline constexpr bool isOptional = false;
template <typename T>
inline constexpr bool isOptional<std::optional<T>> = true;

using TextMap = QHash<QString, QString>;

// The entry whose key is canonically equal to `key` (an exact match first).
inline TextMap::const_iterator findCanonicalKey(const TextMap& map, const QString& key)
{
    const auto exact = map.constFind(key);
    if (exact != map.cend())
        return exact;
    const QString normalized = toNFC(key);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (toNFC(it.key()) == normalized)
            return it;
    }
    return map.cend();
}

// Same number of entries, and every key of one maps to an equal text in the
// other; entry order plays no part.
inline bool textMapsEqual(const TextMap& a, const TextMap& b)
{
    if (a.size() != b.size())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const auto match = findCanonicalKey(b, it.key());
        if (match == b.cend() || !canonicallyEqual(match.value(), it.value()))
            return false;
    }
    return true;
}

template <typename T>
bool valuesEqual(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, QString>) {
        return canonicallyEqual(a, b);
    } else if constexpr (std::is_same_v<T, TextMap>) {
        return textMapsEqual(a, b);
    } else if constexpr (isOptional<T>) {
        return a.has_value() == b.has_value() && (!a || valuesEqual(*a, *b));
    } else if constexpr (isVector<T>) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const auto& x, const auto& y) { return valuesEqual(x, y); });
    } else {
        // Numbers (IEEE equality for reals), vocabulary cases, instants and
        // nested records, whose own equality follows these same rules.
        return a == b;
    }
}

template <typename T>
T decodeValue(const Json& j, const RecordCodingOptions& options)
{
    if constexpr (std::is_arithmetic_v<T>) {
        return kestrum::decodeValue<T>(j);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return decodeDate(j, options.dates);
    } else if constexpr (std::is_same_v<T, TextMap>) {
        if (!j.is_object())
            throwTypeMismatch("object", j.type_name());
        TextMap map;
        map.reserve(qsizetype(j.size()));
        for (auto it = j.begin(); it != j.end(); ++it)
            map.insert(QString::fromStdString(it.key()), it.value().template get<QString>());
        return map;
    } else if constexpr (isVector<T>) {
        if (!j.is_array())
            throwTypeMismatch("array", j.type_name());
        T list;
        list.reserve(j.size());
        for (const Json& element : j)
            list.push_back(decodeValue<typename T::value_type>(element, options));
        return list;
    } else {
        // Texts, vocabulary raw values and nested records.
        return j.get<T>();
    }
}

template <typename T>
Json encodeValue(const T& value, const RecordCodingOptions& options)
{
    if constexpr (std::is_same_v<T, QDateTime>) {
        return encodeDate(value, options.dates);
    } else if constexpr (std::is_same_v<T, TextMap>) {
        Json map = Json::object();
        for (auto it = value.cbegin(); it != value.cend(); ++it)
            map[it.key().toStdString()] = it.value();
        return map;
    } else if constexpr (isVector<T>) {
        Json list = Json::array();
        for (const auto& element : value)
            list.push_back(encodeValue(element, options));
        return list;
    } else {
        return Json(value);
    }
}

template <typename Record, typename Fields>
Json encodeRecord(const Record& record, const Fields& fields, const RecordCodingOptions& options = {})
{
    Json object = Json::object();
    std::apply(
        [&](const auto&... f) {
            auto encodeField = [&](const auto& fieldSpec) {
                const auto& value = record.*(fieldSpec.member);
                if (!value)
                    return;
                if constexpr (std::is_floating_point_v<std::remove_cvref_t<decltype(*value)>>) {
                    if (!std::isfinite(*value))
                        throwNonFiniteReal(fieldSpec.key);
                }
                object[std::string(fieldSpec.key)] = encodeValue(*value, options);
            };
            (encodeField(f), ...);
        },
        fields);
    return object;
}

template <typename Record, typename Fields>
Record decodeRecord(const Json& object, const Fields& fields, const RecordCodingOptions& options = {})
{
    if (!object.is_object())
        throwTypeMismatch("object", object.type_name());
    Record record;
    std::apply(
        [&](const auto&... f) {
            auto decodeField = [&](const auto& fieldSpec) {
                using Value = typename std::remove_reference_t<decltype(record.*(fieldSpec.member))>::value_type;
                const auto it = object.find(fieldSpec.key);
                if (it != object.end() && !it->is_null())
                    record.*(fieldSpec.member) = decodeValue<Value>(*it, options);
            };
            (decodeField(f), ...);
        },
        fields);
    return record;
}

template <typename Record, typename Fields>
bool recordsEqual(const Record& a, const Record& b, const Fields& fields)
{
    return std::apply([&](const auto&... f) { return (valuesEqual(a.*(f.member), b.*(f.member)) && ...); }, fields);
}

} // namespace kestrum::detail
