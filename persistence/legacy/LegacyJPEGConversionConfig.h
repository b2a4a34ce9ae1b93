#pragma once

#include "Kestrum/workflow/ColorSpaceOption.h"

#include <cstdint>
#include <optional>

namespace vantrel::persistence {

// The settings of a legacy JPEG conversion step.
struct LegacyJPEGConversionConfig {
    double quality = 0.9;
    std::optional<std::int64_t> maxDimension;
    kestrum::ColorSpaceOption colorSpace = kestrum::ColorSpaceOption::sRGB;

    friend bool operator==(const LegacyJPEGConversionConfig&, const LegacyJPEGConversionConfig&) = default;
};

} // namespace vantrel::persistence
