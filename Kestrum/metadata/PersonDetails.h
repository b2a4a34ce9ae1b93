#pragma once

#include "Kestrum/metadata/AltLang.h"
#include "Kestrum/metadata/CVTerm.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace kestrum {

// A person shown in the image (IPTC Extension Person with Details).
struct PersonDetails {
    std::optional<AltLang> name{};
    std::optional<std::vector<QString>> identifiers{};
    std::optional<AltLang> description{};
    std::optional<std::vector<CVTerm>> characteristics{}; // each a controlled-vocabulary term
};

// Field by field: texts by Unicode canonical equivalence, reals by IEEE
// equality, lists element by element in order.
bool operator==(const PersonDetails& a, const PersonDetails& b);

// Keyed by field name; absent fields are omitted, and a missing key or a
// null reads as absent. Decoding throws DecodingError on a wrong shape.
void to_json(nlohmann::json& j, const PersonDetails& value);
void from_json(const nlohmann::json& j, PersonDetails& value);

} // namespace kestrum
