#include "Kestrum/model/PersistentMediaSourceID.h"

namespace kestrum {

void to_json(Json& j, const PersistentMediaSourceID& id)
{
    j = Json::object();
    j["kind"] = id.kind;
    j["rawValue"] = id.rawValue;
}

void from_json(const Json& j, PersistentMediaSourceID& id)
{
    id.kind = requiredField<MediaEndpointKind>(j, "kind");
    id.rawValue = requiredField<QString>(j, "rawValue");
}

} // namespace kestrum
