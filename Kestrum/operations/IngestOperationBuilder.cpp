#include "Kestrum/operations/IngestOperationBuilder.h"

#include "Kestrum/activity/MediaActivityGroupKind.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/operations/CreateCullableStepContext.h"
#include "Kestrum/operations/IngestItemNumbering.h"
#include "Kestrum/operations/IngestPlan.h"
#include "Kestrum/operations/MediaOperation.h"
#include "Kestrum/operations/MediaOperationGraph.h"
#include "Kestrum/operations/MediaOperationNode.h"
#include "Kestrum/operations/MediaOperationResourceClaim.h"
#include "Kestrum/operations/ScheduledMediaOperationRun.h"

namespace kestrum {

ScheduledMediaOperationRun
IngestOperationBuilder::makeRun(const QUuid& runID, const QString& title, const IngestPlan& plan,
                                const std::shared_ptr<MediaEndpoint>& sourceEndpoint,
                                const std::vector<Cullable>& items, const QHash<CullableRef, qint64>& sourceIndexByRef,
                                const QHash<qint64, IngestSourceSchedulingPolicy>& policiesBySourceIndex,
                                const std::shared_ptr<MediaEndpoint>& destinationEndpoint,
                                const std::shared_ptr<IngestSourceMaterializer>& materializer,
                                const std::optional<MediaOperationSourceScope>& sourceScope,
                                const QHash<CullableRef, CullableDetails>& detailsByRef,
                                const QHash<CullableRef, XMPPayload>& snapshotPayloadsByRef,
                                std::int64_t maximumRetryCount)
{
    std::vector<CullableRef> refs;
    refs.reserve(items.size());
    for (const auto& item : items)
        refs.push_back(item.ref);
    const auto numbering = IngestItemNumbering::forItems(refs, sourceIndexByRef, plan.sequenceScope);

    std::vector<MediaOperationResourceClaim> resourceClaims;
    if (sourceScope)
        resourceClaims.push_back(
            MediaOperationResourceClaim{*sourceScope, MediaOperationSourceAccess::copyOrRead, std::nullopt});

    std::vector<MediaOperationNode> nodes;
    nodes.reserve(items.size());
    for (std::size_t index = 0; index < items.size(); ++index) {
        const auto& item = items[index];
        const auto& numbers = numbering[index];
        const auto policy = IngestSourceSchedulingPolicy::forItem(item.ref, sourceIndexByRef, policiesBySourceIndex);
        const auto snapshot = snapshotPayloadsByRef.constFind(item.ref);
        CreateCullableStepContext context(
            destinationEndpoint, plan.destination, plan.filenameTemplate, plan.subdirectoryTemplate, plan.sequence,
            numbers.sequenceIndex, plan.ingestSequence, numbers.ingestSequenceIndex, numbers.batchSize,
            plan.sessionVariables, plan.codeReplacements, plan.codeReplacementDelimiter, plan.assetSelection,
            plan.collisionPolicy, plan.extensionCase, plan.xmpWritePolicy, plan.metadataTemplate,
            snapshot != snapshotPayloadsByRef.cend() ? std::optional(*snapshot) : std::nullopt, plan.finderLabel,
            plan.rawProcessing, plan.computesSourceFingerprint, policy && policy->copiesAssetsConcurrently,
            materializer);

        const auto details = detailsByRef.constFind(item.ref);
        MediaOperation operation(
            QUuid::createUuid(),
            MediaOperationSubject(sourceEndpoint, item,
                                  details != detailsByRef.cend() ? std::optional(*details) : std::nullopt),
            {MediaOperationStep(MediaOperationStepContext::createCullable(std::move(context)))});

        std::vector<MediaOperationConcurrencyClaim> concurrencyClaims;
        if (policy && policy->operationConcurrencyClaim)
            concurrencyClaims.push_back(*policy->operationConcurrencyClaim);
        nodes.emplace_back(std::nullopt, std::move(operation), resourceClaims, std::move(concurrencyClaims),
                           maximumRetryCount);
    }

    return ScheduledMediaOperationRun{runID, title, MediaActivityGroupKind::ingest, std::nullopt,
                                      MediaOperationGraph(std::move(nodes), {})};
}

} // namespace kestrum
