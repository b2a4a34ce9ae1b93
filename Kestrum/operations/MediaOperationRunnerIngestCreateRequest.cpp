#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/manifest/MetadataSnapshotMerge.h"
#include "Kestrum/operations/CreateCullableRequestMapping.h"
#include "Kestrum/operations/CreateCullableStepContext.h"
#include "Kestrum/operations/MaterializedIngestItem.h"
#include "Kestrum/operations/MediaOperation.h"
#include "Kestrum/templates/TemplateRenderOptions.h"
#include "Kestrum/templates/TemplateRenderer.h"
#include "Kestrum/templates/TemplateSubject.h"
#include "Kestrum/xmp/XMPPayload.h"

#include <memory>

namespace kestrum {

CreateCullableRequest MediaOperationRunner::makeIngestCreateRequest(const MediaOperation& operation,
                                                                    const Cullable& cullable,
                                                                    const std::optional<CullableDetails>& details,
                                                                    const MaterializedIngestItem& handed,
                                                                    const CreateCullableStepContext& context)
{
    const XMPPayload basePayload = details && details->metadata ? details->metadata->payload : XMPPayload{};
    XMPPayload workingPayload = basePayload;
    if (context.metadataSnapshotPayload())
        workingPayload = MetadataSnapshotMerge::mergePayload(*context.metadataSnapshotPayload(), basePayload,
                                                             MetadataSnapshotApplySelection::allMetadata);

    auto subject = std::make_shared<TemplateSubject>();
    subject->cullable = cullable;
    subject->xmpPayload = workingPayload;
    if (details && details->exif)
        subject->exif = details->exif->data;
    if (details && details->video)
        subject->video = details->video->data;

    auto options = std::make_shared<TemplateRenderOptions>();
    options->outputStyle = TemplateOutputStyle::path;
    options->asset = CreateCullableRequestMapping::templateAsset(cullable);
    options->missingValue = QStringLiteral("Unknown");
    options->replaceMissingDisplayValues = false;
    options->sessionVariables = context.sessionVariables();
    options->sequence = context.sequence();
    options->sequenceIndex = context.sequenceIndex();
    options->ingestSequence = context.ingestSequence();
    options->ingestSequenceIndex = context.ingestSequenceIndex();
    options->batchSize = context.batchSize();
    options->codeReplacements = context.codeReplacements();
    options->codeReplacementDelimiter = context.codeReplacementDelimiter();

    const auto renderer = std::make_shared<const TemplateRenderer>();
    const CreateCullableRequestMapping::TemplateTextRendering render =
        [renderer, subject, options](const QString& text) { return renderer->render(text, *subject, *options); };
    const CreateCullableRequestMapping::TemplatePayloadRendering renderPayload = [renderer, subject,
                                                                                  options](const XMPPayload& payload) {
        return renderer->renderPayload(payload, *subject, *options);
    };
    return CreateCullableRequestMapping::makeIngestCreateRequest(operation.id(), cullable, details, handed, context,
                                                                 workingPayload, render, renderPayload);
}

} // namespace kestrum
