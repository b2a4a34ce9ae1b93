#include "Kestrum/metadata/CVTerm.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kCVTermFields = std::tuple{
    detail::field("cvId", &CVTerm::cvId), detail::field("cvTermId", &CVTerm::cvTermId),
    detail::field("cvTermName", &CVTerm::cvTermName), detail::field("cvTermRefinedAbout", &CVTerm::cvTermRefinedAbout)};

} // namespace

bool operator==(const CVTerm& a, const CVTerm& b)
{
    return detail::recordsEqual(a, b, kCVTermFields);
}

void to_json(nlohmann::json& j, const CVTerm& value)
{
    j = detail::encodeRecord(value, kCVTermFields);
}

void from_json(const nlohmann::json& j, CVTerm& value)
{
    value = detail::decodeRecord<CVTerm>(j, kCVTermFields);
}

} // namespace kestrum
