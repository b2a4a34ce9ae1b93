#include "Kestrum/workflow/ProcessedImageRenderPlan.h"

#include "Kestrum/core/Json.h"

namespace kestrum {

void to_json(Json& j, const ProcessedImageRenderPlan& value)
{
    j = Json::object();
    j["source"] = value.source;
    j["encoding"] = value.encoding;
    j["appliesSavedCrop"] = value.appliesSavedCrop;
    putOptional(j, "autoEnhance", value.autoEnhance);
    putOptional(j, "resize", value.resize);
    putOptional(j, "frame", value.frame);
    putOptional(j, "watermark", value.watermark);
    j["metadataPolicy"] = value.metadataPolicy;
}

void from_json(const Json& j, ProcessedImageRenderPlan& value)
{
    ProcessedImageRenderPlan out;
    out.source = requiredField<ProcessedImageSourceSelection>(j, "source");
    out.encoding = requiredField<ProcessedImageEncoding>(j, "encoding");
    out.appliesSavedCrop = requiredField<bool>(j, "appliesSavedCrop");
    out.autoEnhance = optionalField<AutoEnhanceConfig>(j, "autoEnhance");
    out.resize = optionalField<ResizeConfig>(j, "resize");
    out.frame = optionalField<FrameConfig>(j, "frame");
    out.watermark = optionalField<WatermarkConfig>(j, "watermark");
    out.metadataPolicy = requiredField<ProcessedImageMetadataPolicy>(j, "metadataPolicy");
    value = std::move(out);
}

} // namespace kestrum
