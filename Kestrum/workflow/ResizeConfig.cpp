#include "Kestrum/workflow/ResizeConfig.h"

#include "Kestrum/core/Json.h"

namespace kestrum {

void to_json(Json& j, const ResizeConfig& value)
{
    j = Json{{"edge", value.edge}, {"dimension", value.dimension}};
}

void from_json(const Json& j, ResizeConfig& value)
{
    value = ResizeConfig{requiredField<ResizeEdge>(j, "edge"), requiredField<std::int64_t>(j, "dimension")};
}

} // namespace kestrum
