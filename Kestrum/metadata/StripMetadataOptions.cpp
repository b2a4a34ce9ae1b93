#include "Kestrum/metadata/StripMetadataOptions.h"

#include "Kestrum/core/Json.h"

namespace kestrum {

void to_json(Json& json, const StripMetadataOptions& options)
{
    json = Json{{"stripGPS", options.stripGPS},
                {"stripWorkflowData", options.stripWorkflowData},
                {"stripIPTCAndXMP", options.stripIPTCAndXMP}};
}

void from_json(const Json& json, StripMetadataOptions& options)
{
    options = StripMetadataOptions{optionalField<bool>(json, "stripGPS").value_or(false),
                                   optionalField<bool>(json, "stripWorkflowData").value_or(false),
                                   optionalField<bool>(json, "stripIPTCAndXMP").value_or(false)};
}

} // namespace kestrum
