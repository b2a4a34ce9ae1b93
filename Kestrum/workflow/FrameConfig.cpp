#include "Kestrum/workflow/FrameConfig.h"

#include "Kestrum/core/Json.h"

#include <cmath>

namespace kestrum {

void to_json(Json& j, const FrameConfig& value)
{
    if (!std::isfinite(value.padding))
        throwNonFiniteReal("padding");
    j = Json{{"aspectRatio", value.aspectRatio},
             {"paddingEdges", value.paddingEdges},
             {"padding", value.padding},
             {"colorHex", value.colorHex}};
    putOptional(j, "maxLongEdge", value.maxLongEdge);
}

void from_json(const Json& j, FrameConfig& value)
{
    FrameConfig out;
    out.aspectRatio = requiredField<FrameAspectRatio>(j, "aspectRatio");
    out.paddingEdges = requiredField<FramePaddingEdges>(j, "paddingEdges");
    out.padding = requiredField<double>(j, "padding");
    out.colorHex = requiredField<QString>(j, "colorHex");
    out.maxLongEdge = optionalField<std::int64_t>(j, "maxLongEdge");
    value = std::move(out);
}

} // namespace kestrum
