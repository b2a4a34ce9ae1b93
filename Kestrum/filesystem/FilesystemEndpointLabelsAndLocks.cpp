// Finder labels and locking of an item's files.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/endpoint/MediaEndpointOperationResult.h"

#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemFileLock.h"
#include "Kestrum/filesystem/FilesystemFinderLabel.h"
#include "Kestrum/model/MediaAssetKind.h"

namespace kestrum {

namespace {

void setFilesUserImmutable(const QStringList& paths, bool isUserImmutable)
{
    // Sidecars and companions are never kept locked, so that metadata can
    // always be written beside a locked item.
    for (const QString& path : paths)
        setUserImmutable(path, isUserImmutable && !isSidecarKind(mediaAssetKindOfPath(path)));
}

} // namespace

MediaEndpointOperationResult
FilesystemEndpoint::setItemsFinderLabel(const std::vector<CullableRef>& refs, FinderLabel label,
                                        const MediaAssetSelection& selection,
                                        const std::optional<MediaEndpointMutationID>& mutationID) const
{
    return performItemFileOperation(refs, selection, mutationID, false, [label](const QStringList& paths) {
        for (const QString& path : paths)
            withTemporarilyUnlockedFile(path, [&] { setFileFinderLabel(label, path); });
    });
}

MediaEndpointOperationResult
FilesystemEndpoint::setItemsUserImmutable(const std::vector<CullableRef>& refs, bool isUserImmutable,
                                          const MediaAssetSelection& selection,
                                          const std::optional<MediaEndpointMutationID>& mutationID) const
{
    return performItemFileOperation(refs, selection, mutationID, false, [isUserImmutable](const QStringList& paths) {
        setFilesUserImmutable(paths, isUserImmutable);
    });
}

} // namespace kestrum
