#include "Kestrum/xmp/VantrelMetadata.h"

#include "Kestrum/core/Json.h"

#include <limits>

namespace kestrum {

namespace {

// Strict readers: the library would otherwise turn a number into a Boolean
// (and throw its own error) or truncate a real into an integer.
std::optional<bool> booleanField(const Json& object, std::string_view key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_boolean())
        throwTypeMismatch("boolean", it->type_name());
    return it->get<bool>();
}

std::optional<std::int64_t> integerField(const Json& object, std::string_view key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number_integer() ||
        (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())))
        throwTypeMismatch("64-bit integer", it->type_name());
    return it->get<std::int64_t>();
}

} // namespace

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
    decoded.isFlagged = booleanField(json, "isFlagged");
    decoded.isFavorite = booleanField(json, "isFavorite");
    decoded.stackId = optionalField<QString>(json, "stackId");
    decoded.stackPosition = integerField(json, "stackPosition");
    metadata = std::move(decoded);
}

} // namespace kestrum
