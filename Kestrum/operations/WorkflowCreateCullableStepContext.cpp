#include "Kestrum/operations/WorkflowCreateCullableStepContext.h"

#include "Kestrum/endpoint/MediaEndpoint.h"

namespace kestrum {

WorkflowCreateCullableStepContext::WorkflowCreateCullableStepContext(
    std::shared_ptr<MediaEndpoint> destinationEndpoint, std::optional<MediaEndpointDestinationRef> destination,
    QString filenameTemplate, std::optional<QString> subdirectoryTemplate, std::optional<QString> albumTemplate,
    std::optional<std::vector<WorkflowApplePhotosAlbumTarget>> applePhotosAlbumTargets,
    std::optional<QString> originalFilesFilenameTemplate, std::optional<QString> originalFilesSubdirectoryTemplate,
    TemplateSequence sequence, qint64 sequenceIndex, qint64 batchSize, QHash<QString, QString> sessionVariables,
    std::vector<CodeReplacementTable> codeReplacements, QString codeReplacementDelimiter,
    NameCollisionPolicy collisionPolicy, WorkflowExtensionCaseOption extensionCase, XMPWritePolicy xmpWritePolicy,
    bool includeSourceMetadata, std::optional<FinderLabel> finderLabel,
    CreateCullableSourceFileOperation sourceFileOperation, std::optional<MediaAssetSelection> nativeMoveSelection,
    std::vector<CreateCullableProtectedSource> protectedSources)
    : destinationEndpoint_(std::move(destinationEndpoint)), destination_(std::move(destination)),
      filenameTemplate_(std::move(filenameTemplate)), subdirectoryTemplate_(std::move(subdirectoryTemplate)),
      albumTemplate_(std::move(albumTemplate)), applePhotosAlbumTargets_(std::move(applePhotosAlbumTargets)),
      originalFilesFilenameTemplate_(std::move(originalFilesFilenameTemplate)),
      originalFilesSubdirectoryTemplate_(std::move(originalFilesSubdirectoryTemplate)), sequence_(sequence),
      sequenceIndex_(sequenceIndex), batchSize_(batchSize), sessionVariables_(std::move(sessionVariables)),
      codeReplacements_(std::move(codeReplacements)), codeReplacementDelimiter_(std::move(codeReplacementDelimiter)),
      collisionPolicy_(collisionPolicy), extensionCase_(extensionCase), xmpWritePolicy_(xmpWritePolicy),
      includeSourceMetadata_(includeSourceMetadata), finderLabel_(finderLabel),
      sourceFileOperation_(sourceFileOperation), nativeMoveSelection_(std::move(nativeMoveSelection)),
      protectedSources_(std::move(protectedSources))
{
}

} // namespace kestrum
