#pragma once

#include "Kestrum/endpoint/CreateCullableProtectedSource.h"
#include "Kestrum/endpoint/CreateCullableSourceFileOperation.h"
#include "Kestrum/model/FinderLabel.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/MediaEndpointDestinationRef.h"
#include "Kestrum/model/NameCollisionPolicy.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/model/XMPWritePolicy.h"
#include "Kestrum/templates/CodeReplacementTable.h"
#include "Kestrum/templates/TemplateSequence.h"
#include "Kestrum/workflow/WorkflowApplePhotosAlbumTarget.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace kestrum {

class MediaEndpoint;

// Delivers one workflow item to the destination endpoint: new items made
// from the local files the earlier steps prepared (one request per
// materialised output), or, with `nativeMoveSelection`, the source item moved
// by the destination itself.
//
// Built once when the run is planned; every context of a run shares the
// destination endpoint, the copied plan fields and `batchSize`; only
// `destination`, `sequenceIndex`, `sourceFileOperation`,
// `nativeMoveSelection` and `protectedSources` differ between items.
class WorkflowCreateCullableStepContext {
public:
    WorkflowCreateCullableStepContext(
        std::shared_ptr<MediaEndpoint> destinationEndpoint, std::optional<MediaEndpointDestinationRef> destination,
        QString filenameTemplate, std::optional<QString> subdirectoryTemplate, std::optional<QString> albumTemplate,
        std::optional<std::vector<WorkflowApplePhotosAlbumTarget>> applePhotosAlbumTargets,
        std::optional<QString> originalFilesFilenameTemplate, std::optional<QString> originalFilesSubdirectoryTemplate,
        TemplateSequence sequence, qint64 sequenceIndex, qint64 batchSize, QHash<QString, QString> sessionVariables,
        std::vector<CodeReplacementTable> codeReplacements, QString codeReplacementDelimiter,
        NameCollisionPolicy collisionPolicy, WorkflowExtensionCaseOption extensionCase, XMPWritePolicy xmpWritePolicy,
        bool includeSourceMetadata, std::optional<FinderLabel> finderLabel,
        CreateCullableSourceFileOperation sourceFileOperation, std::optional<MediaAssetSelection> nativeMoveSelection,
        std::vector<CreateCullableProtectedSource> protectedSources);

    // Receives the output; its kind chooses album (photo library) or folder
    // delivery, its id names album destinations.
    const std::shared_ptr<MediaEndpoint>& destinationEndpoint() const { return destinationEndpoint_; }
    // The base place: a folder's file URL text, or an album on a photo
    // library. Absent: no base place.
    const std::optional<MediaEndpointDestinationRef>& destination() const { return destination_; }
    // Base name of the created files, made path-safe after rendering.
    const QString& filenameTemplate() const { return filenameTemplate_; }
    // Subfolder below `destination` on folder endpoints; never used on a
    // photo library.
    const std::optional<QString>& subdirectoryTemplate() const { return subdirectoryTemplate_; }
    // One album title on a photo library, used when there are no album targets.
    const std::optional<QString>& albumTemplate() const { return albumTemplate_; }
    // The albums on a photo library; present and empty: no album at all.
    const std::optional<std::vector<WorkflowApplePhotosAlbumTarget>>& applePhotosAlbumTargets() const
    {
        return applePhotosAlbumTargets_;
    }
    // Base name of original files delivered beside a processed image; absent:
    // `filenameTemplate`.
    const std::optional<QString>& originalFilesFilenameTemplate() const { return originalFilesFilenameTemplate_; }
    // Subfolder of those original files; absent: none (no fallback).
    const std::optional<QString>& originalFilesSubdirectoryTemplate() const
    {
        return originalFilesSubdirectoryTemplate_;
    }
    const TemplateSequence& sequence() const { return sequence_; }
    // The plan's offset plus the item's position, from 0.
    qint64 sequenceIndex() const { return sequenceIndex_; }
    // "Total": the plan's batch size, else the number of items of the run.
    qint64 batchSize() const { return batchSize_; }
    const QHash<QString, QString>& sessionVariables() const { return sessionVariables_; }
    const std::vector<CodeReplacementTable>& codeReplacements() const { return codeReplacements_; }
    const QString& codeReplacementDelimiter() const { return codeReplacementDelimiter_; }
    NameCollisionPolicy collisionPolicy() const { return collisionPolicy_; }
    WorkflowExtensionCaseOption extensionCase() const { return extensionCase_; }
    const XMPWritePolicy& xmpWritePolicy() const { return xmpWritePolicy_; }
    // The item's metadata travels to the created items (always on a photo
    // library).
    bool includeSourceMetadata() const { return includeSourceMetadata_; }
    const std::optional<FinderLabel>& finderLabel() const { return finderLabel_; }
    // Whether the destination copies or moves the local files it is handed.
    CreateCullableSourceFileOperation sourceFileOperation() const { return sourceFileOperation_; }
    // Present: the destination moves the source item itself, these files of it.
    const std::optional<MediaAssetSelection>& nativeMoveSelection() const { return nativeMoveSelection_; }
    // Source files the created files must never overwrite: the item itself.
    const std::vector<CreateCullableProtectedSource>& protectedSources() const { return protectedSources_; }

private:
    std::shared_ptr<MediaEndpoint> destinationEndpoint_;
    std::optional<MediaEndpointDestinationRef> destination_;
    QString filenameTemplate_;
    std::optional<QString> subdirectoryTemplate_;
    std::optional<QString> albumTemplate_;
    std::optional<std::vector<WorkflowApplePhotosAlbumTarget>> applePhotosAlbumTargets_;
    std::optional<QString> originalFilesFilenameTemplate_;
    std::optional<QString> originalFilesSubdirectoryTemplate_;
    TemplateSequence sequence_;
    qint64 sequenceIndex_;
    qint64 batchSize_;
    QHash<QString, QString> sessionVariables_;
    std::vector<CodeReplacementTable> codeReplacements_;
    QString codeReplacementDelimiter_;
    NameCollisionPolicy collisionPolicy_;
    WorkflowExtensionCaseOption extensionCase_;
    XMPWritePolicy xmpWritePolicy_;
    bool includeSourceMetadata_;
    std::optional<FinderLabel> finderLabel_;
    CreateCullableSourceFileOperation sourceFileOperation_;
    std::optional<MediaAssetSelection> nativeMoveSelection_;
    std::vector<CreateCullableProtectedSource> protectedSources_;
};

} // namespace kestrum
