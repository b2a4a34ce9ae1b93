#include "Kestrum/metadata/XMPWorkflow.h"

#include "Kestrum/core/Json.h"

#include <limits>

namespace kestrum {

void to_json(Json& json, const XMPWorkflow& workflow)
{
    json = Json::object();
    putOptional(json, "rating", workflow.rating);
    putOptional(json, "label", workflow.label);
    putOptional(json, "creatorTool", workflow.creatorTool);
    putOptional(json, "softwareAgent", workflow.softwareAgent);
    putOptional(json, "createDate", workflow.createDate);
    putOptional(json, "modifyDate", workflow.modifyDate);
    putOptional(json, "metadataDate", workflow.metadataDate);
}

void from_json(const Json& json, XMPWorkflow& workflow)
{
    if (!json.is_object())
        throwTypeMismatch("object", json.type_name());
    // Decoded into a fresh record so that a failure leaves nothing half-read.
    XMPWorkflow decoded;
    decoded.rating = optionalField<std::int64_t>(json, "rating");
    decoded.label = optionalField<ColorLabel>(json, "label");
    decoded.creatorTool = optionalField<QString>(json, "creatorTool");
    decoded.softwareAgent = optionalField<QString>(json, "softwareAgent");
    decoded.createDate = optionalField<QDateTime>(json, "createDate");
    decoded.modifyDate = optionalField<QDateTime>(json, "modifyDate");
    decoded.metadataDate = optionalField<QDateTime>(json, "metadataDate");
    workflow = std::move(decoded);
}

} // namespace kestrum
