#include "Kestrum/metadata/RegistryEntry.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kRegistryEntryFields =
    std::tuple{detail::field("registryId", &RegistryEntry::registryId), detail::field("itemId", &RegistryEntry::itemId),
               detail::field("role", &RegistryEntry::role)};

} // namespace

bool operator==(const RegistryEntry& a, const RegistryEntry& b)
{
    return detail::recordsEqual(a, b, kRegistryEntryFields);
}

void to_json(nlohmann::json& j, const RegistryEntry& value)
{
    j = detail::encodeRecord(value, kRegistryEntryFields);
}

void from_json(const nlohmann::json& j, RegistryEntry& value)
{
    value = detail::decodeRecord<RegistryEntry>(j, kRegistryEntryFields);
}

} // namespace kestrum
