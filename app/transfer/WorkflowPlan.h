#pragma once

#include "Kestrum/model/MediaEndpointDestinationRef.h"
#include "Kestrum/model/NameCollisionPolicy.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/model/XMPWritePolicy.h"
#include "Kestrum/templates/TemplateSequence.h"
#include "Kestrum/workflow/WorkflowFileTypeFilter.h"
#include "Kestrum/workflow/WorkflowMediaAssetSelection.h"
#include "Kestrum/workflow/WorkflowPhotoVersionFilter.h"
#include "Kestrum/workflow/WorkflowTransferOperation.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>

namespace vantrel {

// Where a workflow delivers.
enum class WorkflowDestinationKind { folder, applePhotos, applePhotosAlbum, nas, ftp };

// What a transfer does with name clashes, extensions, sidecars and metadata.
struct WorkflowTransferOptions {
    kestrum::NameCollisionPolicy collisionPolicy = kestrum::NameCollisionPolicy::skip;
    kestrum::WorkflowExtensionCaseOption extensionCase = kestrum::WorkflowExtensionCaseOption::preserve;
    bool includeXmpSidecars = true;
    bool includeSourceMetadata = false;
    bool removeEmptySourceFolders = true;
    kestrum::XMPWritePolicy xmpWritePolicy = kestrum::XMPWritePolicy::sidecarOnly;

    friend bool operator==(const WorkflowTransferOptions&, const WorkflowTransferOptions&) = default;
};

// The plan of a plain copy or move: the fields a transfer sets. Templates,
// albums, processing and metadata changes stay off (absent) in such a plan,
// so only the fields a transfer gives a value are held here.
struct WorkflowPlan {
    QUuid id;
    QString name;
    kestrum::WorkflowTransferOperation operation = kestrum::WorkflowTransferOperation::copy;
    kestrum::MediaEndpointDestinationRef destination;
    WorkflowDestinationKind destinationKind = WorkflowDestinationKind::folder;
    QString filenameTemplate = QStringLiteral("{FileName}");
    kestrum::WorkflowFileTypeFilter fileTypeFilter = kestrum::WorkflowFileTypeFilter::all;
    std::optional<kestrum::WorkflowMediaAssetSelection> mediaAssetSelection;
    kestrum::WorkflowPhotoVersionFilter photoVersionFilter = kestrum::WorkflowPhotoVersionFilter::original;
    WorkflowTransferOptions transferOptions;
    kestrum::TemplateSequence sequence = kestrum::TemplateSequence::defaultSequence;
    qint64 sequenceIndexOffset = 0;
    std::optional<qint64> sequenceBatchSize;
    QHash<QString, QString> sessionVariables;
    QString codeReplacementDelimiter = QStringLiteral("=");
    QString originalFilesFilenameTemplate = QStringLiteral("{FileName}");
    bool retainsOriginalFilesWithProcessedImage = false;
    bool appliesMetadataToOriginalFiles = false;
    bool extractsEmbeddedJPEG = false;
};

} // namespace vantrel
