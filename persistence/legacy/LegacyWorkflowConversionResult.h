#pragma once

#include "persistence/legacy/WorkflowLegacyMigrationIssue.h"

#include "Kestrum/metadata/StripMetadataOptions.h"
#include "Kestrum/workflow/DNGConvertConfig.h"
#include "Kestrum/workflow/ProcessedImageRenderPlan.h"

#include <QUuid>

#include <optional>

namespace vantrel::persistence {

// What one workflow's legacy steps become in the current workflow model,
// with the issues the conversion could not settle by itself.
struct LegacyWorkflowConversionResult {
    std::optional<kestrum::ProcessedImageRenderPlan> processedImagePlan;
    bool extractsEmbeddedJPEG = false;
    std::optional<QUuid> iptcTemplateID;
    std::optional<kestrum::StripMetadataOptions> metadataStripping;
    std::optional<kestrum::DNGConvertConfig> dngConversion;
    WorkflowLegacyMigrationIssueSet issues;
    int stepCount = 0;
    bool couldNotDecodeSteps = false;
};

} // namespace vantrel::persistence
