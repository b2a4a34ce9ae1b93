#pragma once

// What the end-to-end ingest tests share: a plan and a run built from small
// structs, so that a test names only the settings it chooses.

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/operations/FilesystemIngestMaterializer.h"
#include "Kestrum/operations/IngestOperationBuilder.h"
#include "Kestrum/operations/IngestPlan.h"
#include "Kestrum/operations/ScheduledMediaOperationRun.h"

#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum::test {

// The settings of a plan an ingest test chooses.
struct IngestPlanSettings {
    MediaEndpointDestinationRef destination;
    std::optional<QString> subdirectoryTemplate = std::nullopt;
    QString filenameTemplate = QStringLiteral("Trip_{Sequence}");
    NameCollisionPolicy collisionPolicy = NameCollisionPolicy::appendNumber;
    std::optional<IngestRAWProcessing> rawProcessing = std::nullopt;
    bool computesSourceFingerprint = false;
};

// A plan with `settings`; the rest is that of a plain ingest: names numbered
// from 1 with three digits, one ingest counter across all sources, no session
// variables or code replacements, every asset, extensions as they are, XMP in
// sidecars, no metadata template and no label.
inline IngestPlan ingestPlan(IngestPlanSettings settings)
{
    return IngestPlan{
        .id = QUuid::createUuid(),
        .name = QStringLiteral("Ingest"),
        .destination = std::move(settings.destination),
        .subdirectoryTemplate = std::move(settings.subdirectoryTemplate),
        .filenameTemplate = std::move(settings.filenameTemplate),
        .sequence = TemplateSequence(1, 3),
        .ingestSequence = TemplateSequence(1, 1),
        .sequenceScope = IngestSequenceScope::acrossAllSources,
        .sessionVariables = {},
        .codeReplacements = {},
        .codeReplacementDelimiter = QStringLiteral("="),
        .assetSelection = MediaAssetSelection::all(),
        .collisionPolicy = settings.collisionPolicy,
        .extensionCase = WorkflowExtensionCaseOption::preserve,
        .xmpWritePolicy = XMPWritePolicy::sidecarOnly,
        .metadataTemplate = std::nullopt,
        .finderLabel = std::nullopt,
        .rawProcessing = std::move(settings.rawProcessing),
        .computesSourceFingerprint = settings.computesSourceFingerprint,
    };
}

// What an ingest run is made of.
struct IngestRunSettings {
    IngestPlan plan;
    std::shared_ptr<MediaEndpoint> source;
    std::vector<Cullable> items;
    std::shared_ptr<MediaEndpoint> destination;
    std::shared_ptr<IngestSourceMaterializer> materializer = std::make_shared<FilesystemIngestMaterializer>();
    std::int64_t maximumRetryCount = 0;
};

// A run over the items of `settings`, all from one source: no per-source
// scheduling policies, no source scope, and no details or XMP payloads read
// beforehand.
inline ScheduledMediaOperationRun ingestRun(const IngestRunSettings& settings)
{
    return IngestOperationBuilder::makeRun(QUuid::createUuid(), QStringLiteral("Ingest to Library"), settings.plan,
                                           settings.source, settings.items, {}, {}, settings.destination,
                                           settings.materializer, std::nullopt, {}, {}, settings.maximumRetryCount);
}

} // namespace kestrum::test
