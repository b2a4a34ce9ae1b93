#include "Kestrum/metadata/RegionDescriptor.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kRegionDescriptorFields = std::tuple{detail::field("name", &RegionDescriptor::name),
                                                    detail::field("identifiers", &RegionDescriptor::identifiers)};

} // namespace

bool operator==(const RegionDescriptor& a, const RegionDescriptor& b)
{
    return detail::recordsEqual(a, b, kRegionDescriptorFields);
}

void to_json(nlohmann::json& j, const RegionDescriptor& value)
{
    j = detail::encodeRecord(value, kRegionDescriptorFields);
}

void from_json(const nlohmann::json& j, RegionDescriptor& value)
{
    value = detail::decodeRecord<RegionDescriptor>(j, kRegionDescriptorFields);
}

} // namespace kestrum
