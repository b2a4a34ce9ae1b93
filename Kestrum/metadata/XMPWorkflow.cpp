#include "Kestrum/metadata/XMPWorkflow.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/metadata/MetadataRecordFields.h"


namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kXMPWorkflowFields = std::tuple{
    detail::field("rating", &XMPWorkflow::rating),
    detail::field("label", &XMPWorkflow::label),
    detail::field("creatorTool", &XMPWorkflow::creatorTool),
    detail::field("softwareAgent", &XMPWorkflow::softwareAgent),
    detail::field("createDate", &XMPWorkflow::createDate),
    detail::field("modifyDate", &XMPWorkflow::modifyDate),
    detail::field("metadataDate", &XMPWorkflow::metadataDate)};

} // namespace

bool operator==(const XMPWorkflow& a, const XMPWorkflow& b)
{
    return detail::recordsEqual(a, b, kXMPWorkflowFields);
}

void to_json(Json& json, const XMPWorkflow& value)
{
    json = detail::encodeRecord(value, kXMPWorkflowFields);
}

void from_json(const Json& json, XMPWorkflow& value)
{
    value = detail::decodeRecord<XMPWorkflow>(json, kXMPWorkflowFields);
}

} // namespace kestrum
