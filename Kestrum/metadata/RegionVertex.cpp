#include "Kestrum/metadata/RegionVertex.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kRegionVertexFields =
    std::tuple{detail::field("x", &RegionVertex::x), detail::field("y", &RegionVertex::y)};

} // namespace

bool operator==(const RegionVertex& a, const RegionVertex& b)
{
    return detail::recordsEqual(a, b, kRegionVertexFields);
}

void to_json(nlohmann::json& j, const RegionVertex& value)
{
    j = detail::encodeRecord(value, kRegionVertexFields);
}

void from_json(const nlohmann::json& j, RegionVertex& value)
{
    value = detail::decodeRecord<RegionVertex>(j, kRegionVertexFields);
}

} // namespace kestrum
