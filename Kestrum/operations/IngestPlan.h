#pragma once

#include "Kestrum/model/FinderLabel.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/MediaEndpointDestinationRef.h"
#include "Kestrum/model/NameCollisionPolicy.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/model/XMPWritePolicy.h"
#include "Kestrum/operations/IngestRAWProcessing.h"
#include "Kestrum/operations/IngestSequenceScope.h"
#include "Kestrum/templates/CodeReplacementTable.h"
#include "Kestrum/templates/TemplateSequence.h"
#include "Kestrum/xmp/XMPMetadataTemplate.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace kestrum {

// One ingest as the engine runs it: where items go, how their folders and
// names are rendered and numbered, which files are taken, and how clashes,
// extensions, metadata, labels and RAW files are treated. Holds no items or
// endpoints; the operation builder copies it into every operation's step.
// Identified by `id`; every field may change after it is built.
struct IngestPlan {
    QUuid id;
    QString name;
    // Absent: the destination endpoint's default place.
    std::optional<MediaEndpointDestinationRef> destination;
    // Absent: no subfolder.
    std::optional<QString> subdirectoryTemplate;
    QString filenameTemplate;
    // "Sequence": first value and digits of the per-item counter.
    TemplateSequence sequence;
    // "IngestSequence": first value and digits of the per-source counter.
    TemplateSequence ingestSequence;
    // Whether the per-item counter and the total restart with every source.
    IngestSequenceScope sequenceScope;
    QHash<QString, QString> sessionVariables;
    // In lookup order.
    std::vector<CodeReplacementTable> codeReplacements;
    QString codeReplacementDelimiter;
    MediaAssetSelection assetSelection;
    NameCollisionPolicy collisionPolicy;
    WorkflowExtensionCaseOption extensionCase;
    XMPWritePolicy xmpWritePolicy;
    // Absent: none applied.
    std::optional<XMPMetadataTemplate> metadataTemplate;
    // Absent: no label set.
    std::optional<FinderLabel> finderLabel;
    // Absent: RAW files are ingested as they are.
    std::optional<IngestRAWProcessing> rawProcessing;
    // Each operation reports a content fingerprint of its source item.
    bool computesSourceFingerprint = false;
};

} // namespace kestrum
