#include "Kestrum/operations/MediaOperationStepContext.h"

#include "Kestrum/operations/CreateCullableStepContext.h"
#include "Kestrum/operations/EndpointOperationStepContext.h"
#include "Kestrum/operations/UpdateEXIFStepContext.h"
#include "Kestrum/operations/UpdateMetadataStepContext.h"
#include "Kestrum/operations/WorkflowApplyEXIFStepContext.h"
#include "Kestrum/operations/WorkflowApplyIPTCStepContext.h"
#include "Kestrum/operations/WorkflowConvertRawToDNGStepContext.h"
#include "Kestrum/operations/WorkflowCreateCullableStepContext.h"
#include "Kestrum/operations/WorkflowMaterializeStepContext.h"
#include "Kestrum/operations/WorkflowRenderProcessedImageStepContext.h"
#include "Kestrum/operations/WorkflowStripMetadataStepContext.h"

namespace kestrum {

MediaOperationStepContext MediaOperationStepContext::createCullable(CreateCullableStepContext context)
{
    return MediaOperationStepContext(std::make_shared<const CreateCullableStepContext>(std::move(context)));
}

MediaOperationStepContext MediaOperationStepContext::updateMetadata(UpdateMetadataStepContext context)
{
    return MediaOperationStepContext(std::make_shared<const UpdateMetadataStepContext>(std::move(context)));
}

MediaOperationStepContext MediaOperationStepContext::updateEXIF(UpdateEXIFStepContext context)
{
    return MediaOperationStepContext(std::make_shared<const UpdateEXIFStepContext>(std::move(context)));
}

MediaOperationStepContext MediaOperationStepContext::endpointOperation(EndpointOperationStepContext context)
{
    return MediaOperationStepContext(std::make_shared<const EndpointOperationStepContext>(std::move(context)));
}

MediaOperationStepContext MediaOperationStepContext::workflowMaterialize(WorkflowMaterializeStepContext context)
{
    return MediaOperationStepContext(std::make_shared<const WorkflowMaterializeStepContext>(std::move(context)));
}

MediaOperationStepContext MediaOperationStepContext::workflowConvertRawToDNG(WorkflowConvertRawToDNGStepContext context)
{
    return MediaOperationStepContext(std::make_shared<const WorkflowConvertRawToDNGStepContext>(std::move(context)));
}

MediaOperationStepContext
MediaOperationStepContext::workflowRenderProcessedImage(WorkflowRenderProcessedImageStepContext context)
{
    return MediaOperationStepContext(
        std::make_shared<const WorkflowRenderProcessedImageStepContext>(std::move(context)));
}

MediaOperationStepContext MediaOperationStepContext::workflowApplyEXIF(WorkflowApplyEXIFStepContext context)
{
    return MediaOperationStepContext(std::make_shared<const WorkflowApplyEXIFStepContext>(std::move(context)));
}

MediaOperationStepContext MediaOperationStepContext::workflowApplyIPTC(WorkflowApplyIPTCStepContext context)
{
    return MediaOperationStepContext(std::make_shared<const WorkflowApplyIPTCStepContext>(std::move(context)));
}

MediaOperationStepContext MediaOperationStepContext::workflowStripMetadata(WorkflowStripMetadataStepContext context)
{
    return MediaOperationStepContext(std::make_shared<const WorkflowStripMetadataStepContext>(std::move(context)));
}

MediaOperationStepContext MediaOperationStepContext::workflowCreateCullable(WorkflowCreateCullableStepContext context)
{
    return MediaOperationStepContext(std::make_shared<const WorkflowCreateCullableStepContext>(std::move(context)));
}

MediaOperationStepContext MediaOperationStepContext::workflowExtractEmbeddedJPEG()
{
    return MediaOperationStepContext(WorkflowExtractEmbeddedJPEG{});
}

MediaOperationStepContext MediaOperationStepContext::workflowCleanup()
{
    return MediaOperationStepContext(WorkflowCleanup{});
}

MediaOperationStepKind MediaOperationStepContext::kind() const
{
    switch (caseOf()) {
    case Case::createCullable:
    case Case::workflowCreateCullable:
        return MediaOperationStepKind::createCullable;
    case Case::updateMetadata:
        return MediaOperationStepKind::updateMetadata;
    case Case::updateEXIF:
        return MediaOperationStepKind::updateEXIF;
    case Case::endpointOperation:
        return as<EndpointOperationStepContext>()->kind();
    case Case::workflowMaterialize:
        return MediaOperationStepKind::workflowMaterialize;
    case Case::workflowConvertRawToDNG:
        return MediaOperationStepKind::workflowConvertRawToDNG;
    case Case::workflowRenderProcessedImage:
        return MediaOperationStepKind::workflowRenderProcessedImage;
    case Case::workflowApplyEXIF:
        return MediaOperationStepKind::workflowApplyEXIF;
    case Case::workflowApplyIPTC:
        return MediaOperationStepKind::workflowApplyIPTC;
    case Case::workflowStripMetadata:
        return MediaOperationStepKind::workflowStripMetadata;
    case Case::workflowExtractEmbeddedJPEG:
        return MediaOperationStepKind::workflowExtractEmbeddedJPEG;
    case Case::workflowCleanup:
        break;
    }
    return MediaOperationStepKind::workflowCleanup;
}

} // namespace kestrum
