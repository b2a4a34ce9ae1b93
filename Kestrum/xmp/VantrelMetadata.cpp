#include "Kestrum/xmp/VantrelMetadata.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/metadata/MetadataRecordFields.h"


namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kVantrelMetadataFields = std::tuple{
    detail::field("isFlagged", &VantrelMetadata::isFlagged),
    detail::field("isFavorite", &VantrelMetadata::isFavorite),
    detail::field("stackId", &VantrelMetadata::stackId),
    detail::field("stackPosition", &VantrelMetadata::stackPosition)};

} // namespace

bool operator==(const VantrelMetadata& a, const VantrelMetadata& b)
{
    return detail::recordsEqual(a, b, kVantrelMetadataFields);
}

void to_json(Json& json, const VantrelMetadata& value)
{
    json = detail::encodeRecord(value, kVantrelMetadataFields);
}

void from_json(const Json& json, VantrelMetadata& value)
{
    value = detail::decodeRecord<VantrelMetadata>(json, kVantrelMetadataFields);
}

} // namespace kestrum
