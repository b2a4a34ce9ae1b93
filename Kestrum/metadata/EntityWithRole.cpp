#include "Kestrum/metadata/EntityWithRole.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kEntityWithRoleFields =
    std::tuple{detail::field("name", &EntityWithRole::name), detail::field("identifiers", &EntityWithRole::identifiers),
               detail::field("roles", &EntityWithRole::roles)};

} // namespace

bool operator==(const EntityWithRole& a, const EntityWithRole& b)
{
    return detail::recordsEqual(a, b, kEntityWithRoleFields);
}

void to_json(nlohmann::json& j, const EntityWithRole& value)
{
    j = detail::encodeRecord(value, kEntityWithRoleFields);
}

void from_json(const nlohmann::json& j, EntityWithRole& value)
{
    value = detail::decodeRecord<EntityWithRole>(j, kEntityWithRoleFields);
}

} // namespace kestrum
