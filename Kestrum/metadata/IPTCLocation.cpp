#include "Kestrum/metadata/IPTCLocation.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kIPTCLocationFields = std::tuple{detail::field("city", &IPTCLocation::city),
                                                detail::field("countryCode", &IPTCLocation::countryCode),
                                                detail::field("countryName", &IPTCLocation::countryName),
                                                detail::field("provinceState", &IPTCLocation::provinceState),
                                                detail::field("sublocation", &IPTCLocation::sublocation),
                                                detail::field("worldRegion", &IPTCLocation::worldRegion),
                                                detail::field("gpsLatitude", &IPTCLocation::gpsLatitude),
                                                detail::field("gpsLongitude", &IPTCLocation::gpsLongitude),
                                                detail::field("gpsAltitude", &IPTCLocation::gpsAltitude),
                                                detail::field("gpsAltitudeRef", &IPTCLocation::gpsAltitudeRef),
                                                detail::field("locationId", &IPTCLocation::locationId),
                                                detail::field("locationIds", &IPTCLocation::locationIds),
                                                detail::field("locationName", &IPTCLocation::locationName)};

} // namespace

bool IPTCLocation::hasContent() const
{
    return city || countryCode || countryName || provinceState || sublocation || worldRegion || gpsLatitude ||
           gpsLongitude || locationId || (locationIds && !locationIds->empty()) ||
           (locationName && locationName->hasContent());
}

bool IPTCLocation::hasCoordinates() const
{
    return gpsLatitude && gpsLongitude;
}

bool operator==(const IPTCLocation& a, const IPTCLocation& b)
{
    return detail::recordsEqual(a, b, kIPTCLocationFields);
}

void to_json(nlohmann::json& j, const IPTCLocation& value)
{
    j = detail::encodeRecord(value, kIPTCLocationFields);
}

void from_json(const nlohmann::json& j, IPTCLocation& value)
{
    value = detail::decodeRecord<IPTCLocation>(j, kIPTCLocationFields);
}

} // namespace kestrum
