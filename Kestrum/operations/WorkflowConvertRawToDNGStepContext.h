#pragma once

#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/workflow/DNGConvertConfig.h"

namespace kestrum {

// Converts the RAW file of every materialised output to DNG; the written
// file's extension is "dng", upper-cased under `uppercase`.
class WorkflowConvertRawToDNGStepContext {
public:
    WorkflowConvertRawToDNGStepContext(DNGConvertConfig config, WorkflowExtensionCaseOption extensionCase)
        : config_(std::move(config)), extensionCase_(extensionCase)
    {
    }

    const DNGConvertConfig& config() const { return config_; }
    WorkflowExtensionCaseOption extensionCase() const { return extensionCase_; }

    // The extension of the written DNG file.
    QString dngFileExtension() const { return applyingExtensionCase(QStringLiteral("dng"), extensionCase_); }

private:
    DNGConvertConfig config_;
    WorkflowExtensionCaseOption extensionCase_;
};

} // namespace kestrum
