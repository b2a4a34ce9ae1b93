#include "Kestrum/query/CullableSortDescriptor.h"

#include "Kestrum/core/Json.h"

namespace kestrum {

void to_json(nlohmann::json& j, const CullableSortDescriptor& value)
{
    j = nlohmann::json::object();
    j["key"] = value.key;
    j["order"] = value.order;
    j["captureDateMode"] = value.captureDateMode;
}

void from_json(const nlohmann::json& j, CullableSortDescriptor& value)
{
    CullableSortDescriptor out;
    out.key = requiredField<SortKey>(j, "key");
    out.order = requiredField<SortOrder>(j, "order");
    out.captureDateMode =
        optionalField<CaptureDateSortMode>(j, "captureDateMode").value_or(CaptureDateSortMode::chronological);
    value = out;
}

} // namespace kestrum
