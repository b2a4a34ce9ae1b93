#include "Kestrum/operations/CreateCullableStepContext.h"

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/operations/IngestSourceMaterializer.h"

namespace kestrum {

CreateCullableStepContext::CreateCullableStepContext(
    std::shared_ptr<MediaEndpoint> destinationEndpoint, std::optional<MediaEndpointDestinationRef> destination,
    QString filenameTemplate, std::optional<QString> subdirectoryTemplate, TemplateSequence sequence,
    qint64 sequenceIndex, TemplateSequence ingestSequence, qint64 ingestSequenceIndex, qint64 batchSize,
    QHash<QString, QString> sessionVariables, std::vector<CodeReplacementTable> codeReplacements,
    QString codeReplacementDelimiter, MediaAssetSelection assetSelection, NameCollisionPolicy collisionPolicy,
    WorkflowExtensionCaseOption extensionCase, XMPWritePolicy xmpWritePolicy,
    std::optional<XMPMetadataTemplate> metadataTemplate, std::optional<XMPPayload> metadataSnapshotPayload,
    std::optional<FinderLabel> finderLabel, std::optional<IngestRAWProcessing> rawProcessing,
    bool computesSourceFingerprint, bool copiesAssetsConcurrently,
    std::shared_ptr<IngestSourceMaterializer> materializer)
    : destinationEndpoint_(std::move(destinationEndpoint)), destination_(std::move(destination)),
      filenameTemplate_(std::move(filenameTemplate)), subdirectoryTemplate_(std::move(subdirectoryTemplate)),
      sequence_(sequence), sequenceIndex_(sequenceIndex), ingestSequence_(ingestSequence),
      ingestSequenceIndex_(ingestSequenceIndex), batchSize_(batchSize), sessionVariables_(std::move(sessionVariables)),
      codeReplacements_(std::move(codeReplacements)), codeReplacementDelimiter_(std::move(codeReplacementDelimiter)),
      assetSelection_(std::move(assetSelection)), collisionPolicy_(collisionPolicy), extensionCase_(extensionCase),
      xmpWritePolicy_(xmpWritePolicy), metadataTemplate_(std::move(metadataTemplate)),
      metadataSnapshotPayload_(std::move(metadataSnapshotPayload)), finderLabel_(finderLabel),
      rawProcessing_(std::move(rawProcessing)), computesSourceFingerprint_(computesSourceFingerprint),
      copiesAssetsConcurrently_(copiesAssetsConcurrently), materializer_(std::move(materializer))
{
}

} // namespace kestrum
