#include "Kestrum/workflow/WatermarkConfig.h"

#include "Kestrum/core/Json.h"

namespace kestrum {

WatermarkConfig WatermarkConfig::fromLegacySettings(const std::optional<QByteArray>& imageBookmarkData,
                                                    const std::optional<QString>& imagePath,
                                                    const std::optional<QString>& text,
                                                    const std::optional<QString>& fontName,
                                                    const std::optional<QString>& colorHex, double fontSize,
                                                    WatermarkPosition position, double opacity, double margin)
{
    WatermarkConfig config;
    if (imageBookmarkData || imagePath) {
        WatermarkLayer layer;
        layer.kind = WatermarkLayerKind::image;
        layer.imageBookmarkData = imageBookmarkData;
        layer.imagePath = imagePath;
        layer.position = position;
        layer.opacity = opacity;
        layer.margin = margin;
        config.layers.push_back(std::move(layer));
    }
    if (text) {
        WatermarkLayer layer;
        layer.kind = WatermarkLayerKind::text;
        layer.text = text;
        layer.fontName = fontName;
        layer.colorHex = colorHex;
        layer.fontSize = fontSize;
        layer.fontScale = fontSize / WatermarkLayer::fontScaleReference;
        layer.position = position;
        layer.opacity = opacity;
        layer.margin = margin;
        config.layers.push_back(std::move(layer));
    }
    return config;
}

void to_json(Json& j, const WatermarkConfig& value)
{
    Json layers = Json::array();
    for (const auto& layer : value.layers)
        layers.push_back(layer);
    j = Json{{"layers", std::move(layers)}};
}

void from_json(const Json& j, WatermarkConfig& value)
{
    if (!j.is_object())
        throwTypeMismatch("object", j.type_name());
    if (const auto it = j.find("layers"); it != j.end()) {
        if (!it->is_array())
            throwTypeMismatch("array", it->type_name());
        WatermarkConfig out;
        for (const auto& layer : *it)
            out.layers.push_back(layer.get<WatermarkLayer>());
        value = std::move(out);
        return;
    }
    value = WatermarkConfig::fromLegacySettings(
        optionalField<QByteArray>(j, "imageBookmarkData"), optionalField<QString>(j, "imagePath"),
        optionalField<QString>(j, "text"), optionalField<QString>(j, "fontName"), optionalField<QString>(j, "colorHex"),
        optionalField<double>(j, "fontSize").value_or(48),
        optionalField<WatermarkPosition>(j, "position").value_or(WatermarkPosition::bottomRight),
        optionalField<double>(j, "opacity").value_or(0.5), optionalField<double>(j, "margin").value_or(0.03));
}

} // namespace kestrum
