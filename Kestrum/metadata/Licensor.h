#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace kestrum {

// A licensor of the image (PLUS Licensor). The phone types are plain texts;
// any text is stored, with or without a number.
struct Licensor {
    std::optional<QString> name{};
    std::optional<QString> id{};
    std::optional<QString> email{};
    std::optional<QString> phone1{};
    std::optional<QString> phone1Type{};
    std::optional<QString> phone2{};
    std::optional<QString> phone2Type{};
    std::optional<QString> url{};
    std::optional<QString> street{};
    std::optional<QString> extendedAddress{}; // further address lines
    std::optional<QString> city{};
    std::optional<QString> region{}; // state, province or region
    std::optional<QString> postalCode{};
    std::optional<QString> country{};
};

// Field by field: texts by Unicode canonical equivalence, reals by IEEE
// equality, lists element by element in order.
bool operator==(const Licensor& a, const Licensor& b);

// Keyed by field name; absent fields are omitted, and a missing key or a
// null reads as absent. Decoding throws DecodingError on a wrong shape.
void to_json(nlohmann::json& j, const Licensor& value);
void from_json(const nlohmann::json& j, Licensor& value);

} // namespace kestrum
