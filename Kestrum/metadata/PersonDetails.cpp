#include "Kestrum/metadata/PersonDetails.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kPersonDetailsFields =
    std::tuple{detail::field("name", &PersonDetails::name), detail::field("identifiers", &PersonDetails::identifiers),
               detail::field("description", &PersonDetails::description),
               detail::field("characteristics", &PersonDetails::characteristics)};

} // namespace

bool operator==(const PersonDetails& a, const PersonDetails& b)
{
    return detail::recordsEqual(a, b, kPersonDetailsFields);
}

void to_json(nlohmann::json& j, const PersonDetails& value)
{
    j = detail::encodeRecord(value, kPersonDetailsFields);
}

void from_json(const nlohmann::json& j, PersonDetails& value)
{
    value = detail::decodeRecord<PersonDetails>(j, kPersonDetailsFields);
}

} // namespace kestrum
