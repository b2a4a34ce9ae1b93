#include "Kestrum/metadata/Entity.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kEntityFields =
    std::tuple{detail::field("name", &Entity::name), detail::field("identifier", &Entity::identifier)};

} // namespace

bool operator==(const Entity& a, const Entity& b)
{
    return detail::recordsEqual(a, b, kEntityFields);
}

void to_json(nlohmann::json& j, const Entity& value)
{
    j = detail::encodeRecord(value, kEntityFields);
}

void from_json(const nlohmann::json& j, Entity& value)
{
    value = detail::decodeRecord<Entity>(j, kEntityFields);
}

} // namespace kestrum
