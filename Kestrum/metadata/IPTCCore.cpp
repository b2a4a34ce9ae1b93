#include "Kestrum/metadata/IPTCCore.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kIPTCCoreFields =
    std::tuple{detail::field("altTextAccessibility", &IPTCCore::altTextAccessibility),
               detail::field("extendedDescriptionAccessibility", &IPTCCore::extendedDescriptionAccessibility),
               detail::field("headline", &IPTCCore::headline),
               detail::field("description", &IPTCCore::description),
               detail::field("title", &IPTCCore::title),
               detail::field("keywords", &IPTCCore::keywords),
               detail::field("intellectualGenre", &IPTCCore::intellectualGenre),
               detail::field("category", &IPTCCore::category),
               detail::field("sceneCodes", &IPTCCore::sceneCodes),
               detail::field("subjectCodes", &IPTCCore::subjectCodes),
               detail::field("city", &IPTCCore::city),
               detail::field("provinceState", &IPTCCore::provinceState),
               detail::field("country", &IPTCCore::country),
               detail::field("countryCode", &IPTCCore::countryCode),
               detail::field("sublocation", &IPTCCore::sublocation),
               detail::field("copyrightNotice", &IPTCCore::copyrightNotice),
               detail::field("creditLine", &IPTCCore::creditLine),
               detail::field("usageTerms", &IPTCCore::usageTerms),
               detail::field("copyrightStatus", &IPTCCore::copyrightStatus),
               detail::field("source", &IPTCCore::source),
               detail::field("creatorNames", &IPTCCore::creatorNames),
               detail::field("creatorJobTitle", &IPTCCore::creatorJobTitle),
               detail::field("creatorContactInfo", &IPTCCore::creatorContactInfo),
               detail::field("dateCreated", &IPTCCore::dateCreated),
               detail::field("descriptionWriter", &IPTCCore::descriptionWriter),
               detail::field("jobId", &IPTCCore::jobId),
               detail::field("instructions", &IPTCCore::instructions)};

} // namespace

IPTCLocation IPTCCore::legacyLocation() const
{
    IPTCLocation location;
    location.city = city;
    location.countryCode = countryCode;
    location.countryName = country;
    location.provinceState = provinceState;
    location.sublocation = sublocation;
    return location;
}

void IPTCCore::setLegacyLocation(const IPTCLocation& location)
{
    city = location.city;
    countryCode = location.countryCode;
    country = location.countryName;
    provinceState = location.provinceState;
    sublocation = location.sublocation;
}

bool operator==(const IPTCCore& a, const IPTCCore& b)
{
    return detail::recordsEqual(a, b, kIPTCCoreFields);
}

nlohmann::json encodeIPTCCore(const IPTCCore& value, DateCoding dates)
{
    return detail::encodeRecord(value, kIPTCCoreFields, detail::RecordCodingOptions{dates});
}

IPTCCore decodeIPTCCore(const nlohmann::json& j, DateCoding dates)
{
    return detail::decodeRecord<IPTCCore>(j, kIPTCCoreFields, detail::RecordCodingOptions{dates});
}

void to_json(nlohmann::json& j, const IPTCCore& value)
{
    j = encodeIPTCCore(value, DateCoding::referenceDateSeconds);
}

void from_json(const nlohmann::json& j, IPTCCore& value)
{
    value = decodeIPTCCore(j, DateCoding::referenceDateSeconds);
}

} // namespace kestrum
