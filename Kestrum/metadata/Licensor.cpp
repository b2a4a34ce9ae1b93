#include "Kestrum/metadata/Licensor.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kLicensorFields = std::tuple{detail::field("name", &Licensor::name),
                                            detail::field("id", &Licensor::id),
                                            detail::field("email", &Licensor::email),
                                            detail::field("phone1", &Licensor::phone1),
                                            detail::field("phone1Type", &Licensor::phone1Type),
                                            detail::field("phone2", &Licensor::phone2),
                                            detail::field("phone2Type", &Licensor::phone2Type),
                                            detail::field("url", &Licensor::url),
                                            detail::field("street", &Licensor::street),
                                            detail::field("extendedAddress", &Licensor::extendedAddress),
                                            detail::field("city", &Licensor::city),
                                            detail::field("region", &Licensor::region),
                                            detail::field("postalCode", &Licensor::postalCode),
                                            detail::field("country", &Licensor::country)};

} // namespace

bool operator==(const Licensor& a, const Licensor& b)
{
    return detail::recordsEqual(a, b, kLicensorFields);
}

void to_json(nlohmann::json& j, const Licensor& value)
{
    j = detail::encodeRecord(value, kLicensorFields);
}

void from_json(const nlohmann::json& j, Licensor& value)
{
    value = detail::decodeRecord<Licensor>(j, kLicensorFields);
}

} // namespace kestrum
