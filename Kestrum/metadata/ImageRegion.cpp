#include "Kestrum/metadata/ImageRegion.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kImageRegionFields = std::tuple{detail::field("name", &ImageRegion::name),
                                               detail::field("organizationNames", &ImageRegion::organizationNames),
                                               detail::field("personNames", &ImageRegion::personNames),
                                               detail::field("regionBoundary", &ImageRegion::regionBoundary),
                                               detail::field("contentTypes", &ImageRegion::contentTypes),
                                               detail::field("roles", &ImageRegion::roles),
                                               detail::field("regionId", &ImageRegion::regionId)};

} // namespace

bool operator==(const ImageRegion& a, const ImageRegion& b)
{
    return detail::recordsEqual(a, b, kImageRegionFields);
}

void to_json(nlohmann::json& j, const ImageRegion& value)
{
    j = detail::encodeRecord(value, kImageRegionFields);
}

void from_json(const nlohmann::json& j, ImageRegion& value)
{
    value = detail::decodeRecord<ImageRegion>(j, kImageRegionFields);
}

} // namespace kestrum
