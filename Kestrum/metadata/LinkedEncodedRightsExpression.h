#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace kestrum {

// A rights expression reached through a link.
struct LinkedEncodedRightsExpression {
    std::optional<QString> rightsExpressionLangId{};
    std::optional<QString> encodingType{};
    std::optional<QString> linkedExpressionUrl{};
};

// Field by field: texts by Unicode canonical equivalence, reals by IEEE
// equality, lists element by element in order.
bool operator==(const LinkedEncodedRightsExpression& a, const LinkedEncodedRightsExpression& b);

// Keyed by field name; absent fields are omitted, and a missing key or a
// null reads as absent. Decoding throws DecodingError on a wrong shape.
void to_json(nlohmann::json& j, const LinkedEncodedRightsExpression& value);
void from_json(const nlohmann::json& j, LinkedEncodedRightsExpression& value);

} // namespace kestrum
