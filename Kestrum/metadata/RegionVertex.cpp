#include "Kestrum/metadata/RegionVertex.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kFields = std::tuple{detail::field("x", &RegionVertex::x), detail::field("y", &RegionVertex::y)};

} // namespace

bool operator==(const RegionVertex& a, const RegionVertex& b)
{
    return detail::recordsEqual(a, b, kFields);
}

void to_json(nlohmann::json& j, const RegionVertex& value)
{
    j = detail::encodeRecord(value, kFields);
}

void from_json(const nlohmann::json& j, RegionVertex& value)
{
    value = detail::decodeRecord<RegionVertex>(j, kFields);
}

} // namespace kestrum
