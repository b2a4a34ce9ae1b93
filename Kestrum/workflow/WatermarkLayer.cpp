#include "Kestrum/workflow/WatermarkLayer.h"

#include "Kestrum/core/Json.h"

#include <cmath>

namespace kestrum {
namespace {

void putWatermarkReal(Json& j, const char* key, double value)
{
    if (!std::isfinite(value))
        throwNonFiniteReal(key);
    j[key] = value;
}

} // namespace

void to_json(Json& j, const WatermarkLayer& value)
{
    j = Json::object();
    j["id"] = value.id;
    j["kind"] = value.kind;
    putOptional(j, "text", value.text);
    putOptional(j, "fontName", value.fontName);
    putOptional(j, "colorHex", value.colorHex);
    putWatermarkReal(j, "fontSize", value.fontSize);
    putWatermarkReal(j, "fontScale", value.fontScale);
    putOptional(j, "imageData", value.imageData);
    putOptional(j, "imageName", value.imageName);
    putWatermarkReal(j, "imageScale", value.imageScale);
    putOptional(j, "imageBookmarkData", value.imageBookmarkData);
    putOptional(j, "imagePath", value.imagePath);
    j["position"] = value.position;
    putWatermarkReal(j, "opacity", value.opacity);
    putWatermarkReal(j, "margin", value.margin);
    putWatermarkReal(j, "rotationDegrees", value.rotationDegrees);
}

void from_json(const Json& j, WatermarkLayer& value)
{
    WatermarkLayer out;
    if (auto id = optionalField<QUuid>(j, "id"))
        out.id = *id;
    out.kind = requiredField<WatermarkLayerKind>(j, "kind");
    out.text = optionalField<QString>(j, "text");
    out.fontName = optionalField<QString>(j, "fontName");
    out.colorHex = optionalField<QString>(j, "colorHex");
    out.fontSize = optionalField<double>(j, "fontSize").value_or(48);
    out.fontScale = optionalField<double>(j, "fontScale").value_or(out.fontSize / WatermarkLayer::fontScaleReference);
    out.imageData = optionalField<QByteArray>(j, "imageData");
    out.imageName = optionalField<QString>(j, "imageName");
    out.imageScale = optionalField<double>(j, "imageScale").value_or(0.2);
    out.imageBookmarkData = optionalField<QByteArray>(j, "imageBookmarkData");
    out.imagePath = optionalField<QString>(j, "imagePath");
    out.position = optionalField<WatermarkPosition>(j, "position").value_or(WatermarkPosition::bottomRight);
    out.opacity = optionalField<double>(j, "opacity").value_or(0.5);
    out.margin = optionalField<double>(j, "margin").value_or(0.03);
    out.rotationDegrees = optionalField<double>(j, "rotationDegrees").value_or(0);
    value = std::move(out);
}

} // namespace kestrum
