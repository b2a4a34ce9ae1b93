#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace kestrum {

// A rights expression carried in the metadata itself. Both expression
// fields stand for the same XMP property: reading XMP fills
// `embeddedExpression`; when writing, a present `encryptedExpression` is
// written after it and wins.
struct EmbeddedEncodedRightsExpression {
    std::optional<QString> rightsExpressionLangId{};
    std::optional<QString> encodingType{};
    std::optional<QString> encryptedExpression{};
    std::optional<QString> embeddedExpression{};
};

// Field by field: texts by Unicode canonical equivalence, reals by IEEE
// equality, lists element by element in order.
bool operator==(const EmbeddedEncodedRightsExpression& a, const EmbeddedEncodedRightsExpression& b);

// Keyed by field name; absent fields are omitted, and a missing key or a
// null reads as absent. Decoding throws DecodingError on a wrong shape.
void to_json(nlohmann::json& j, const EmbeddedEncodedRightsExpression& value);
void from_json(const nlohmann::json& j, EmbeddedEncodedRightsExpression& value);

} // namespace kestrum
