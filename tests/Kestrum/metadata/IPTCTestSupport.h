#pragma once

// Shared by the IPTC metadata tests: readable failure output for the
// records (their JSON form) and a JSON round trip.

#include "Kestrum/core/Json.h"

#include <ostream>
#include <string>

namespace kestrum {

template <typename T>
requires requires(Json& j, const T& value)
{
    to_json(j, value);
}
void PrintTo(const T& value, std::ostream* os)
{
    *os << Json(value).dump();
}

} // namespace kestrum

namespace vantrel::test {

// Encodes to JSON text and decodes it back, as a store would.
template <typename T>
T jsonRoundTrip(const T& value)
{
    return kestrum::decodeJson<T>(kestrum::encodeJson(value));
}

// Decodes a JSON text, failing with the library's error types only.
template <typename T>
T decodeText(const char* text)
{
    return kestrum::decodeJson<T>(QByteArray(text));
}

} // namespace vantrel::test
