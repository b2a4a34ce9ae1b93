#pragma once

#include "Kestrum/workflow/AutoEnhanceConfig.h"
#include "Kestrum/workflow/ProcessedImageEncoding.h"
#include "Kestrum/workflow/ProcessedImageMetadataPolicy.h"
#include "Kestrum/workflow/ProcessedImageSourceSelection.h"

#include <optional>

namespace kestrum {

// The recipe of a processed image: which file is rendered, the operations
// applied to it and how the result is encoded. Resize, frame and watermark
// settings join this record with the image-processing settings.
struct ProcessedImageRenderPlan {
    ProcessedImageSourceSelection source = ProcessedImageSourceSelection::automatic;
    ProcessedImageEncoding encoding;
    bool appliesSavedCrop = false;
    std::optional<AutoEnhanceConfig> autoEnhance;
    ProcessedImageMetadataPolicy metadataPolicy = ProcessedImageMetadataPolicy::preserve;

    friend bool operator==(const ProcessedImageRenderPlan&, const ProcessedImageRenderPlan&) = default;
};

} // namespace kestrum
