#pragma once

#include "Kestrum/workflow/FrameAspectRatio.h"
#include "Kestrum/workflow/FramePaddingEdges.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace kestrum {

// The settings of the frame step: the canvas shape, the padded sides, the
// border as a fraction of the canvas, its colour ("#RRGGBB") and an optional
// bound on the canvas's long edge in pixels.
struct FrameConfig {
    FrameAspectRatio aspectRatio;
    FramePaddingEdges paddingEdges = FramePaddingEdges::all;
    double padding = 0.05;
    QString colorHex = QStringLiteral("#FFFFFF");
    std::optional<std::int64_t> maxLongEdge;

    friend bool operator==(const FrameConfig&, const FrameConfig&) = default;
};

// {"aspectRatio", "paddingEdges", "padding", "colorHex", "maxLongEdge"}; the
// first four required when reading, "maxLongEdge" left out when absent.
void to_json(nlohmann::json& j, const FrameConfig& value);
void from_json(const nlohmann::json& j, FrameConfig& value);

} // namespace kestrum
