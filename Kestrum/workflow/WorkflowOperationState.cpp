#include "Kestrum/workflow/WorkflowOperationState.h"

#include "Kestrum/endpoint/CullableDetails.h"

namespace kestrum {

std::shared_ptr<WorkflowOperationState> WorkflowOperationState::seeded(const std::optional<CullableDetails>& details)
{
    auto state = std::make_shared<WorkflowOperationState>();
    if (!details)
        return state;
    if (details->metadata) {
        state->effectiveMetadataPayload = details->metadata->payload;
        state->originalFilesMetadataPayload = details->metadata->payload;
    }
    if (details->exif) {
        const auto& exif = details->exif->data;
        const auto& date = exif.dateTimeOriginal ? exif.dateTimeOriginal : exif.dateTimeDigitized;
        state->creationDate = date;
        state->originalFilesCreationDate = date;
    }
    return state;
}

bool WorkflowOperationState::markSavedCropApplied()
{
    if (!effectiveMetadataPayload)
        return false;
    auto& crop = effectiveMetadataPayload->crop;
    if (crop.hasCrop != true || !crop.left || !crop.top || !crop.right || !crop.bottom || crop.alreadyApplied == true)
        return false;
    crop.alreadyApplied = true;
    return true;
}

} // namespace kestrum
