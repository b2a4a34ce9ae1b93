#pragma once

#include "Kestrum/metadata/AltLang.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace kestrum {

// A product shown in the image (IPTC Extension Product Shown in the Image).
struct Product {
    std::optional<AltLang> name{};
    std::optional<QString> productId{};
    std::optional<QString> gtin{}; // Global Trade Item Number, unchecked
    std::optional<AltLang> description{};
};

// Field by field: texts by Unicode canonical equivalence, reals by IEEE
// equality, lists element by element in order.
bool operator==(const Product& a, const Product& b);

// Keyed by field name; absent fields are omitted, and a missing key or a
// null reads as absent. Decoding throws DecodingError on a wrong shape.
void to_json(nlohmann::json& j, const Product& value);
void from_json(const nlohmann::json& j, Product& value);

} // namespace kestrum
