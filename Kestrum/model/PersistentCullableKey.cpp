#include "Kestrum/model/PersistentCullableKey.h"

namespace kestrum {

void to_json(Json& j, const PersistentCullableKey& key)
{
    j = Json::object();
    j["sourceID"] = key.sourceID;
    j["cullableRawID"] = key.cullableRawID;
}

void from_json(const Json& j, PersistentCullableKey& key)
{
    key.sourceID = requiredField<PersistentMediaSourceID>(j, "sourceID");
    key.cullableRawID = requiredField<QString>(j, "cullableRawID");
}

} // namespace kestrum
