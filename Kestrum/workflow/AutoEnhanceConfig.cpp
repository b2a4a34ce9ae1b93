#include "Kestrum/workflow/AutoEnhanceConfig.h"

#include "Kestrum/core/Json.h"

#include <cmath>

namespace kestrum {

void to_json(Json& j, const AutoEnhanceConfig& value)
{
    if (!std::isfinite(value.strength))
        throwNonFiniteReal("strength");
    j = Json{{"strength", value.strength}};
}

void from_json(const Json& j, AutoEnhanceConfig& value)
{
    value = AutoEnhanceConfig{requiredField<double>(j, "strength")};
}

} // namespace kestrum
