#pragma once

#include "Kestrum/workflow/WatermarkLayerKind.h"
#include "Kestrum/workflow/WatermarkPosition.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace kestrum {

// One layer of a watermark: a line of text or a picture, anchored at one of
// nine positions. Text sizes are given in points (`fontSize`) and as a
// fraction of the image's shorter side (`fontScale`, normally fontSize ÷
// fontScaleReference).
struct WatermarkLayer {
    static constexpr double fontScaleReference = 1200;

    QUuid id = QUuid::createUuid();
    WatermarkLayerKind kind = WatermarkLayerKind::text;
    std::optional<QString> text;
    std::optional<QString> fontName;
    std::optional<QString> colorHex;
    double fontSize = 48;
    double fontScale = 48 / fontScaleReference;
    std::optional<QByteArray> imageData;
    std::optional<QString> imageName;
    double imageScale = 0.2;
    std::optional<QByteArray> imageBookmarkData;
    std::optional<QString> imagePath;
    WatermarkPosition position = WatermarkPosition::bottomRight;
    double opacity = 0.5;
    double margin = 0.03;
    double rotationDegrees = 0;

    friend bool operator==(const WatermarkLayer&, const WatermarkLayer&) = default;
};

// Every field under its own name; absent optionals are left out, the id is
// upper-case UUID text and bytes Base64. Reading requires "kind" only; the
// others take the defaults above when missing or null ("fontScale" then
// follows the font size read).
void to_json(nlohmann::json& j, const WatermarkLayer& value);
void from_json(const nlohmann::json& j, WatermarkLayer& value);

} // namespace kestrum
