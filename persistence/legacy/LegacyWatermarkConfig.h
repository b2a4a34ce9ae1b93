#pragma once

#include "Kestrum/workflow/WatermarkConfig.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vantrel::persistence {

// The settings of a legacy watermark step: one picture or one text.
struct LegacyWatermarkConfig {
    std::optional<QByteArray> imageBookmarkData;
    std::optional<QString> imagePath;
    std::optional<QString> text;
    double fontSize = 48;
    kestrum::WatermarkPosition position = kestrum::WatermarkPosition::bottomRight;
    double opacity = 0.5;
    double scale = 0.15;
    double margin = 0.03;

    // The current watermark for this step: one text layer, or nothing for a
    // picture watermark or a blank text.
    std::optional<kestrum::WatermarkConfig> migratedWatermark() const;

    friend bool operator==(const LegacyWatermarkConfig&, const LegacyWatermarkConfig&) = default;
};

} // namespace vantrel::persistence
