#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace kestrum {

// An entry of the image in a registry (IPTC Extension Image Registry Entry).
struct RegistryEntry {
    std::optional<QString> registryId{}; // the registry organisation
    std::optional<QString> itemId{};     // the image in that registry
    std::optional<QString> role{};
};

// Field by field: texts by Unicode canonical equivalence, reals by IEEE
// equality, lists element by element in order.
bool operator==(const RegistryEntry& a, const RegistryEntry& b);

// Keyed by field name; absent fields are omitted, and a missing key or a
// null reads as absent. Decoding throws DecodingError on a wrong shape.
void to_json(nlohmann::json& j, const RegistryEntry& value);
void from_json(const nlohmann::json& j, RegistryEntry& value);

} // namespace kestrum
