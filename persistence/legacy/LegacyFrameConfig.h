#pragma once

#include "Kestrum/workflow/FrameAspectRatio.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace vantrel::persistence {

// The settings of a legacy frame step (always padded on all edges).
struct LegacyFrameConfig {
    kestrum::FrameAspectRatio aspectRatio;
    double padding = 0.05;
    QString colorHex = QStringLiteral("#FFFFFF");
    std::optional<std::int64_t> maxLongEdge;

    friend bool operator==(const LegacyFrameConfig&, const LegacyFrameConfig&) = default;
};

} // namespace vantrel::persistence
