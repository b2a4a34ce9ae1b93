#include "Kestrum/xmp/VantrelMetadata.h"

#include "Kestrum/core/Json.h"

#include <limits>

namespace kestrum {

void to_json(Json& json, const VantrelMetadata& metadata)
{
    json = Json::object();
    putOptional(json, "isFlagged", metadata.isFlagged);
    putOptional(json, "isFavorite", metadata.isFavorite);
    putOptional(json, "stackId", metadata.stackId);
    putOptional(json, "stackPosition", metadata.stackPosition);
}

void from_json(const Json& json, VantrelMetadata& metadata)
{
    if (!json.is_object())
        throwTypeMismatch("object", json.type_name());
    VantrelMetadata decoded;
    decoded.isFlagged = optionalField<bool>(json, "isFlagged");
    decoded.isFavorite = optionalField<bool>(json, "isFavorite");
    decoded.stackId = optionalField<QString>(json, "stackId");
    decoded.stackPosition = optionalField<std::int64_t>(json, "stackPosition");
    metadata = std::move(decoded);
}

} // namespace kestrum
