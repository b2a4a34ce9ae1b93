#include "Kestrum/metadata/ContactInfo.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kContactInfoFields = std::tuple{
    detail::field("address", &ContactInfo::address),     detail::field("city", &ContactInfo::city),
    detail::field("country", &ContactInfo::country),     detail::field("emailWork", &ContactInfo::emailWork),
    detail::field("phoneWork", &ContactInfo::phoneWork), detail::field("postalCode", &ContactInfo::postalCode),
    detail::field("region", &ContactInfo::region),       detail::field("webUrl", &ContactInfo::webUrl)};

} // namespace

bool operator==(const ContactInfo& a, const ContactInfo& b)
{
    return detail::recordsEqual(a, b, kContactInfoFields);
}

void to_json(nlohmann::json& j, const ContactInfo& value)
{
    j = detail::encodeRecord(value, kContactInfoFields);
}

void from_json(const nlohmann::json& j, ContactInfo& value)
{
    value = detail::decodeRecord<ContactInfo>(j, kContactInfoFields);
}

} // namespace kestrum
