#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace kestrum {

// The creator's contact information (IPTC Core Creator's Contact Info).
// Every field is optional; absent and empty texts are different values.
struct ContactInfo {
    std::optional<QString> address{}; // street address
    std::optional<QString> city{};
    std::optional<QString> country{};
    std::optional<QString> emailWork{}; // work e-mail address(es)
    std::optional<QString> phoneWork{}; // work phone number(s)
    std::optional<QString> postalCode{};
    std::optional<QString> region{}; // state or province
    std::optional<QString> webUrl{}; // work web address(es)
};

// Field by field: texts by Unicode canonical equivalence, reals by IEEE
// equality, lists element by element in order.
bool operator==(const ContactInfo& a, const ContactInfo& b);

// Keyed by field name; absent fields are omitted, and a missing key or a
// null reads as absent. Decoding throws DecodingError on a wrong shape.
void to_json(nlohmann::json& j, const ContactInfo& value);
void from_json(const nlohmann::json& j, ContactInfo& value);

} // namespace kestrum
