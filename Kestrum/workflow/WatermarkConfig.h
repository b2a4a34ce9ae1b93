#pragma once

#include "Kestrum/workflow/WatermarkLayer.h"

#include <nlohmann/json_fwd.hpp>

#include <vector>

namespace kestrum {

// The watermark settings of a step: its layers, drawn in list order.
struct WatermarkConfig {
    std::vector<WatermarkLayer> layers;

    // The layers of the older flat settings: a picture layer when a bookmark
    // or a path is given (present, even when empty), then a text layer when
    // a text is given; both share the position, opacity and margin.
    static WatermarkConfig fromLegacySettings(const std::optional<QByteArray>& imageBookmarkData,
                                              const std::optional<QString>& imagePath,
                                              const std::optional<QString>& text,
                                              const std::optional<QString>& fontName,
                                              const std::optional<QString>& colorHex, double fontSize,
                                              WatermarkPosition position, double opacity, double margin);

    friend bool operator==(const WatermarkConfig&, const WatermarkConfig&) = default;
};

// Written as {"layers": [...]}. Read from "layers" when the member exists,
// else from the older flat members through fromLegacySettings.
void to_json(nlohmann::json& j, const WatermarkConfig& value);
void from_json(const nlohmann::json& j, WatermarkConfig& value);

} // namespace kestrum
