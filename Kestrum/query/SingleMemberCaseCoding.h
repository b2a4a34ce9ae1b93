#pragma once

// The stored form of a case-named enumeration whose cases carry no values:
// an object with one member named after the case, whose value is an empty
// object ({"descending":{}}). Included by the .cpp files that code such
// enumerations.

#include "Kestrum/core/EnumNames.h"
#include "Kestrum/core/Json.h"

namespace kestrum {

template <NamedEnum E> Json encodeSingleMemberCase(E value)
{
    Json j = Json::object();
    j[std::string(enumName(value))] = Json::object();
    return j;
}

// Only members named after a case count; there must be exactly one, and its
// value must be an object.
template <NamedEnum E> E decodeSingleMemberCase(const Json& j)
{
    if (!j.is_object())
        throwTypeMismatch("object", j.type_name());
    std::optional<E> found;
    const Json* payload = nullptr;
    int count = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (const auto value = enumFromString<E>(std::string_view(it.key()))) {
            found = value;
            payload = &it.value();
            ++count;
        }
    }
    if (count != 1)
        throw DecodingError(DecodingError::Kind::typeMismatch,
                            QStringLiteral("Invalid number of keys found, expected one."));
    if (!payload->is_object())
        throwTypeMismatch("object", payload->type_name());
    return *found;
}

} // namespace kestrum
