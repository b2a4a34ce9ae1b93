#pragma once

#include "Kestrum/model/FinderLabel.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/MediaEndpointDestinationRef.h"
#include "Kestrum/model/NameCollisionPolicy.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/model/XMPWritePolicy.h"
#include "Kestrum/operations/IngestRAWProcessing.h"
#include "Kestrum/templates/CodeReplacementTable.h"
#include "Kestrum/templates/TemplateSequence.h"
#include "Kestrum/xmp/XMPMetadataTemplate.h"
#include "Kestrum/xmp/XMPPayload.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace kestrum {

class IngestSourceMaterializer;
class MediaEndpoint;

// Creates one new item on a destination endpoint from one ingest source item
// (the operation's subject): where it goes, how its name and subfolder are
// rendered, which files are taken, how clashes, extension case, metadata
// placement and the label are handled, which metadata the new item carries,
// whether a RAW file is converted on the way, and how the source files are
// made local.
//
// Built once when the ingest run is planned; every context of a run shares
// the destination endpoint and the materializer, and only the numbering,
// the snapshot payload and `copiesAssetsConcurrently` differ between items.
class CreateCullableStepContext {
public:
    CreateCullableStepContext(std::shared_ptr<MediaEndpoint> destinationEndpoint,
                              std::optional<MediaEndpointDestinationRef> destination, QString filenameTemplate,
                              std::optional<QString> subdirectoryTemplate, TemplateSequence sequence,
                              qint64 sequenceIndex, TemplateSequence ingestSequence, qint64 ingestSequenceIndex,
                              qint64 batchSize, QHash<QString, QString> sessionVariables,
                              std::vector<CodeReplacementTable> codeReplacements, QString codeReplacementDelimiter,
                              MediaAssetSelection assetSelection, NameCollisionPolicy collisionPolicy,
                              WorkflowExtensionCaseOption extensionCase, XMPWritePolicy xmpWritePolicy,
                              std::optional<XMPMetadataTemplate> metadataTemplate,
                              std::optional<XMPPayload> metadataSnapshotPayload, std::optional<FinderLabel> finderLabel,
                              std::optional<IngestRAWProcessing> rawProcessing, bool computesSourceFingerprint,
                              bool copiesAssetsConcurrently, std::shared_ptr<IngestSourceMaterializer> materializer);

    // Receives the request; asked for its kind and id.
    const std::shared_ptr<MediaEndpoint>& destinationEndpoint() const { return destinationEndpoint_; }
    // The place the item is created under; absent: the endpoint's default.
    const std::optional<MediaEndpointDestinationRef>& destination() const { return destination_; }
    // The new base name, without extension; made path-safe after rendering.
    const QString& filenameTemplate() const { return filenameTemplate_; }
    // A subfolder below `destination`, or the album title on a photo library.
    const std::optional<QString>& subdirectoryTemplate() const { return subdirectoryTemplate_; }
    // "Sequence" is sequence's text for sequenceIndex.
    const TemplateSequence& sequence() const { return sequence_; }
    // The item's position, from 0, across the run or within its source.
    qint64 sequenceIndex() const { return sequenceIndex_; }
    // "IngestSequence" is ingestSequence's text for ingestSequenceIndex.
    const TemplateSequence& ingestSequence() const { return ingestSequence_; }
    // The index of the item's source among the ingest's sources.
    qint64 ingestSequenceIndex() const { return ingestSequenceIndex_; }
    // "Total": the items of the run, or of the item's source; at least 1.
    qint64 batchSize() const { return batchSize_; }
    const QHash<QString, QString>& sessionVariables() const { return sessionVariables_; }
    // In lookup order.
    const std::vector<CodeReplacementTable>& codeReplacements() const { return codeReplacements_; }
    const QString& codeReplacementDelimiter() const { return codeReplacementDelimiter_; }
    // The item's files taken; the request selects only the processed file
    // when `rawProcessing` is present.
    const MediaAssetSelection& assetSelection() const { return assetSelection_; }
    NameCollisionPolicy collisionPolicy() const { return collisionPolicy_; }
    WorkflowExtensionCaseOption extensionCase() const { return extensionCase_; }
    const XMPWritePolicy& xmpWritePolicy() const { return xmpWritePolicy_; }
    // Applied after the snapshot merge; absent: none.
    const std::optional<XMPMetadataTemplate>& metadataTemplate() const { return metadataTemplate_; }
    // The matched snapshot entry's payload, merged into the item's own.
    const std::optional<XMPPayload>& metadataSnapshotPayload() const { return metadataSnapshotPayload_; }
    // Absent: no label is set.
    const std::optional<FinderLabel>& finderLabel() const { return finderLabel_; }
    // Absent: the files are created as they are.
    const std::optional<IngestRAWProcessing>& rawProcessing() const { return rawProcessing_; }
    bool computesSourceFingerprint() const { return computesSourceFingerprint_; }
    bool copiesAssetsConcurrently() const { return copiesAssetsConcurrently_; }
    const std::shared_ptr<IngestSourceMaterializer>& materializer() const { return materializer_; }

private:
    std::shared_ptr<MediaEndpoint> destinationEndpoint_;
    std::optional<MediaEndpointDestinationRef> destination_;
    QString filenameTemplate_;
    std::optional<QString> subdirectoryTemplate_;
    TemplateSequence sequence_;
    qint64 sequenceIndex_;
    TemplateSequence ingestSequence_;
    qint64 ingestSequenceIndex_;
    qint64 batchSize_;
    QHash<QString, QString> sessionVariables_;
    std::vector<CodeReplacementTable> codeReplacements_;
    QString codeReplacementDelimiter_;
    MediaAssetSelection assetSelection_;
    NameCollisionPolicy collisionPolicy_;
    WorkflowExtensionCaseOption extensionCase_;
    XMPWritePolicy xmpWritePolicy_;
    std::optional<XMPMetadataTemplate> metadataTemplate_;
    std::optional<XMPPayload> metadataSnapshotPayload_;
    std::optional<FinderLabel> finderLabel_;
    std::optional<IngestRAWProcessing> rawProcessing_;
    bool computesSourceFingerprint_;
    bool copiesAssetsConcurrently_;
    std::shared_ptr<IngestSourceMaterializer> materializer_;
};

} // namespace kestrum
