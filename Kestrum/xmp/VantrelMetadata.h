#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace kestrum {

// The application's own block of an item's metadata: pick flag, favourite
// mark and place in a stack. Every field is optional; absent means nothing
// is recorded.
struct VantrelMetadata {
    std::optional<bool> isFlagged;
    std::optional<bool> isFavorite;
    std::optional<QString> stackId;
    std::optional<std::int64_t> stackPosition;

    // Texts compare by canonical equivalence.
    friend bool operator==(const VantrelMetadata&, const VantrelMetadata&);
};

// Keys "isFlagged", "isFavorite", "stackId", "stackPosition"; absent fields
// write no key. Decoding reads a missing key or null as absent, ignores
// other keys and throws DecodingError for a value of the wrong shape.
void to_json(nlohmann::json& json, const VantrelMetadata& metadata);
void from_json(const nlohmann::json& json, VantrelMetadata& metadata);

} // namespace kestrum
