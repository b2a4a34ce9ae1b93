#pragma once

// The file services the workflow steps of an operation call: they change
// the materialised files of an item in place. Each blocks until done and
// throws on failure (WorkflowProcessingError, CancellationError when `stop`
// is triggered, the file system's and the metadata writers' errors). The
// steps take them as one value so that a test can hand in its own.

#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/workflow/MaterializedWorkflowOutput.h"

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace kestrum {

struct CaptureTimestamp;
struct CullableDetails;
struct DNGConvertConfig;
struct EXIFPatch;
struct ProcessedImageRenderPlan;
struct StripMetadataOptions;
struct XMPPayload;
struct XMPWritePolicy;

struct WorkflowProcessingServices {
    using Outputs = std::vector<MaterializedWorkflowOutput>;

    // Replaces the one RAW file of each output by the JPEG embedded in it.
    std::function<void(const Outputs&, const std::optional<CaptureTimestamp>&, std::stop_token)> extractEmbeddedJPEGs;
    // Converts the proprietary RAW file of each output to DNG.
    std::function<void(const DNGConvertConfig&, const Outputs&, WorkflowExtensionCaseOption, std::stop_token)>
        convertRawAssetsToDNG;
    // Renders the processed image into each output.
    std::function<void(const ProcessedImageRenderPlan&, const Outputs&, const std::optional<CullableDetails>&,
                       std::stop_token)>
        renderProcessedImages;
    // Writes an EXIF patch into the image files of each output.
    std::function<void(const EXIFPatch&, const Outputs&)> applyEXIFPatchToOutputs;
    // Writes a payload into the files of each output, embedded or as a
    // sidecar as the policy says.
    std::function<void(const XMPPayload&, const XMPWritePolicy&, const Outputs&)> writeMetadataPayloadToOutputs;
    // Removes the chosen metadata from the files of each output; whether any
    // output had files to strip.
    std::function<bool(const StripMetadataOptions&, const Outputs&)> stripMetadataFromOutputs;

    // The services of this build.
    static const WorkflowProcessingServices& standard();
};

} // namespace kestrum
