#include "Kestrum/workflow/ProcessedImageEncoding.h"

#include "Kestrum/core/Json.h"

#include <cmath>

namespace kestrum {

void to_json(Json& j, const ProcessedImageEncoding& value)
{
    if (!std::isfinite(value.quality))
        throwNonFiniteReal("quality");
    j = Json{{"format", value.format}, {"quality", value.quality}, {"colorSpace", value.colorSpace}};
}

void from_json(const Json& j, ProcessedImageEncoding& value)
{
    value =
        ProcessedImageEncoding{requiredField<ProcessedImageFormat>(j, "format"), requiredField<double>(j, "quality"),
                               requiredField<ColorSpaceOption>(j, "colorSpace")};
}

} // namespace kestrum
