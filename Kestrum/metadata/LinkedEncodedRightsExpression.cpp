#include "Kestrum/metadata/LinkedEncodedRightsExpression.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kLinkedEncodedRightsExpressionFields =
    std::tuple{detail::field("rightsExpressionLangId", &LinkedEncodedRightsExpression::rightsExpressionLangId),
               detail::field("encodingType", &LinkedEncodedRightsExpression::encodingType),
               detail::field("linkedExpressionUrl", &LinkedEncodedRightsExpression::linkedExpressionUrl)};

} // namespace

bool operator==(const LinkedEncodedRightsExpression& a, const LinkedEncodedRightsExpression& b)
{
    return detail::recordsEqual(a, b, kLinkedEncodedRightsExpressionFields);
}

void to_json(nlohmann::json& j, const LinkedEncodedRightsExpression& value)
{
    j = detail::encodeRecord(value, kLinkedEncodedRightsExpressionFields);
}

void from_json(const nlohmann::json& j, LinkedEncodedRightsExpression& value)
{
    value = detail::decodeRecord<LinkedEncodedRightsExpression>(j, kLinkedEncodedRightsExpressionFields);
}

} // namespace kestrum
