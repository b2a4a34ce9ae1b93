#include "Kestrum/metadata/EmbeddedEncodedRightsExpression.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kEmbeddedEncodedRightsExpressionFields =
    std::tuple{detail::field("rightsExpressionLangId", &EmbeddedEncodedRightsExpression::rightsExpressionLangId),
               detail::field("encodingType", &EmbeddedEncodedRightsExpression::encodingType),
               detail::field("encryptedExpression", &EmbeddedEncodedRightsExpression::encryptedExpression),
               detail::field("embeddedExpression", &EmbeddedEncodedRightsExpression::embeddedExpression)};

} // namespace

bool operator==(const EmbeddedEncodedRightsExpression& a, const EmbeddedEncodedRightsExpression& b)
{
    return detail::recordsEqual(a, b, kEmbeddedEncodedRightsExpressionFields);
}

void to_json(nlohmann::json& j, const EmbeddedEncodedRightsExpression& value)
{
    j = detail::encodeRecord(value, kEmbeddedEncodedRightsExpressionFields);
}

void from_json(const nlohmann::json& j, EmbeddedEncodedRightsExpression& value)
{
    value = detail::decodeRecord<EmbeddedEncodedRightsExpression>(j, kEmbeddedEncodedRightsExpressionFields);
}

} // namespace kestrum
