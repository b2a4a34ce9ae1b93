#include "Kestrum/operations/WorkflowMetadataTracks.h"

#include "Kestrum/xmp/XMPPayloadSerializer.h"

#include "Kestrum/operations/WorkflowApplyEXIFStepContext.h"
#include "Kestrum/operations/WorkflowApplyIPTCStepContext.h"
#include "Kestrum/operations/WorkflowStripMetadataStepContext.h"
#include "Kestrum/workflow/WorkflowOperationState.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"
#include "Kestrum/xmp/XMPPayloadSerializer.h"

namespace kestrum {
namespace {

std::optional<QDateTime> followingDateTaken(const std::optional<QDateTime>& date, const EXIFPatch& patch)
{
    switch (patch.dateTimeOriginal.kind()) {
    case PatchValue<QDateTime>::Kind::set:
        return patch.dateTimeOriginal.value();
    case PatchValue<QDateTime>::Kind::remove:
        return std::nullopt;
    case PatchValue<QDateTime>::Kind::unchanged:
        break;
    }
    return date;
}

} // namespace

WorkflowMetadataTracks WorkflowMetadataTracks::of(const WorkflowOperationState& state)
{
    return {state.effectiveMetadataPayload, state.originalFilesMetadataPayload, state.creationDate,
            state.originalFilesCreationDate};
}

void WorkflowMetadataTracks::storeIn(WorkflowOperationState& state) const
{
    state.effectiveMetadataPayload = effectiveMetadataPayload;
    state.originalFilesMetadataPayload = originalFilesMetadataPayload;
    state.creationDate = creationDate;
    state.originalFilesCreationDate = originalFilesCreationDate;
}

WorkflowMetadataTracks WorkflowMetadataTracks::afterIPTC(const WorkflowApplyIPTCStepContext& context,
                                                         const XMPPayload& base) const
{
    const auto patch = XMPPayloadPatch::difference(base, context.payload(), true);
    auto out = *this;
    out.effectiveMetadataPayload = applying(effectiveMetadataPayload.value_or(base), patch);
    if (context.appliesToOriginalFiles())
        out.originalFilesMetadataPayload = applying(originalFilesMetadataPayload.value_or(base), patch);
    return out;
}

WorkflowMetadataTracks WorkflowMetadataTracks::afterEXIF(const WorkflowApplyEXIFStepContext& context) const
{
    auto out = *this;
    out.creationDate = followingDateTaken(creationDate, context.patch());
    if (context.appliesToOriginalFiles())
        out.originalFilesCreationDate = followingDateTaken(originalFilesCreationDate, context.patch());
    return out;
}

WorkflowMetadataTracks WorkflowMetadataTracks::afterStrip(const WorkflowStripMetadataStepContext& context,
                                                          const XMPPayload& base) const
{
    auto out = *this;
    out.effectiveMetadataPayload = context.options().strippedPayload(effectiveMetadataPayload.value_or(base));
    if (context.appliesToOriginalFiles())
        out.originalFilesMetadataPayload =
            context.options().strippedPayload(originalFilesMetadataPayload.value_or(base));
    return out;
}

} // namespace kestrum
