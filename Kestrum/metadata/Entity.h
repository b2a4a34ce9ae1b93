#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace kestrum {

// The name and identifier of a copyright owner, image creator or image
// supplier (PLUS).
struct Entity {
    std::optional<QString> name{};
    std::optional<QString> identifier{};
};

// Field by field: texts by Unicode canonical equivalence, reals by IEEE
// equality, lists element by element in order.
bool operator==(const Entity& a, const Entity& b);

// Keyed by field name; absent fields are omitted, and a missing key or a
// null reads as absent. Decoding throws DecodingError on a wrong shape.
void to_json(nlohmann::json& j, const Entity& value);
void from_json(const nlohmann::json& j, Entity& value);

} // namespace kestrum
