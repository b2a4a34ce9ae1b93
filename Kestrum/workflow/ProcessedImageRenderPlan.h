#pragma once

#include "Kestrum/workflow/AutoEnhanceConfig.h"
#include "Kestrum/workflow/FrameConfig.h"
#include "Kestrum/workflow/ProcessedImageEncoding.h"
#include "Kestrum/workflow/ProcessedImageMetadataPolicy.h"
#include "Kestrum/workflow/ProcessedImageSourceSelection.h"
#include "Kestrum/workflow/ResizeConfig.h"
#include "Kestrum/workflow/WatermarkConfig.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace kestrum {

// The recipe of a processed image: which file is rendered, the operations
// applied to it and how the result is encoded.
struct ProcessedImageRenderPlan {
    ProcessedImageSourceSelection source = ProcessedImageSourceSelection::automatic;
    ProcessedImageEncoding encoding;
    bool appliesSavedCrop = false;
    std::optional<AutoEnhanceConfig> autoEnhance;
    std::optional<ResizeConfig> resize;
    std::optional<FrameConfig> frame;
    std::optional<WatermarkConfig> watermark;
    ProcessedImageMetadataPolicy metadataPolicy = ProcessedImageMetadataPolicy::preserve;

    friend bool operator==(const ProcessedImageRenderPlan&, const ProcessedImageRenderPlan&) = default;
};

// Members under the field names; "autoEnhance", "resize", "frame" and
// "watermark" left out when absent (missing or null reads as absent); the
// other four required when reading.
void to_json(nlohmann::json& j, const ProcessedImageRenderPlan& value);
void from_json(const nlohmann::json& j, ProcessedImageRenderPlan& value);

} // namespace kestrum
