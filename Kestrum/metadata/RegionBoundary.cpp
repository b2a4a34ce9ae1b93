#include "Kestrum/metadata/RegionBoundary.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kRegionBoundaryFields = std::tuple{detail::field("shape", &RegionBoundary::shape),
                                                  detail::field("unit", &RegionBoundary::unit),
                                                  detail::field("x", &RegionBoundary::x),
                                                  detail::field("y", &RegionBoundary::y),
                                                  detail::field("width", &RegionBoundary::width),
                                                  detail::field("height", &RegionBoundary::height),
                                                  detail::field("radiusX", &RegionBoundary::radiusX),
                                                  detail::field("vertices", &RegionBoundary::vertices)};

} // namespace

bool operator==(const RegionBoundary& a, const RegionBoundary& b)
{
    return detail::recordsEqual(a, b, kRegionBoundaryFields);
}

void to_json(nlohmann::json& j, const RegionBoundary& value)
{
    j = detail::encodeRecord(value, kRegionBoundaryFields);
}

void from_json(const nlohmann::json& j, RegionBoundary& value)
{
    value = detail::decodeRecord<RegionBoundary>(j, kRegionBoundaryFields);
}

} // namespace kestrum
