#include "Kestrum/operations/WorkflowSourceMaterialization.h"

#include "Kestrum/operations/MediaOperationRunner.h"
#include "Kestrum/operations/WorkflowMaterializeStepContext.h"
#include "Kestrum/workflow/WorkflowSourceMaterializer.h"

namespace kestrum {
namespace {

void stamp(std::vector<MaterializedWorkflowOutput>& outputs, WorkflowOutputRole role)
{
    for (auto& output : outputs)
        output.role = role;
}

} // namespace

MaterializedWorkflowItem materializeWorkflowSource(const WorkflowMaterializeStepContext& context,
                                                   const Cullable& cullable,
                                                   const std::shared_ptr<MediaEndpoint>& sourceEndpoint,
                                                   std::stop_token stop)
{
    auto& materializer = *context.materializer();
    auto first = materializer.materialize(cullable, sourceEndpoint, context.fileTypeFilter(),
                                          context.mediaAssetSelection(), context.photoVersionFilter(),
                                          context.includeXmpSidecars(), context.extensionCase(), stop);
    stamp(first.outputs, context.outputRole());
    const auto& additional = context.additionalMaterialization();
    if (!additional)
        return first;

    MaterializedWorkflowItem second;
    try {
        second = materializer.materialize(cullable, sourceEndpoint, additional->fileTypeFilter(),
                                          additional->mediaAssetSelection(), additional->photoVersionFilter(),
                                          additional->includeXmpSidecars(), context.extensionCase(), stop);
    } catch (...) {
        MediaOperationRunner::releaseLocalFiles(first.cleanup);
        throw;
    }
    stamp(second.outputs, additional->role());

    MaterializedWorkflowItem combined;
    combined.outputs = std::move(first.outputs);
    combined.outputs.insert(combined.outputs.end(), std::make_move_iterator(second.outputs.begin()),
                            std::make_move_iterator(second.outputs.end()));
    combined.usesReadOnlySourceFiles = first.usesReadOnlySourceFiles && second.usesReadOnlySourceFiles;
    // The second materialisation is released first; the closure stands
    // even when neither made anything. A release that fails does not keep
    // the other from running.
    combined.cleanup = [firstCleanup = std::move(first.cleanup), secondCleanup = std::move(second.cleanup)] {
        MediaOperationRunner::releaseLocalFiles(secondCleanup);
        MediaOperationRunner::releaseLocalFiles(firstCleanup);
    };
    return combined;
}

} // namespace kestrum
