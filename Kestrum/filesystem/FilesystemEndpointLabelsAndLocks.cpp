// Finder labels and locking of an item's files.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/model/FinderLabel.h"

#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemFileLock.h"
#include "Kestrum/model/FinderLabelError.h"
#include "Kestrum/model/MediaAssetKind.h"

#include <QUrl>

#include <system_error>

namespace kestrum {

MediaEndpointOperationResult
FilesystemEndpoint::setItemsFinderLabel(const std::vector<CullableRef>& refs, FinderLabel label,
                                        const MediaAssetSelection& selection,
                                        const std::optional<MediaEndpointMutationID>& mutationID) const
{
    return performItemFileOperation(refs, selection, mutationID, false,
                                    [label](const QStringList& paths) { setFilesFinderLabel(paths, label); });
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

void FilesystemEndpoint::setFilesFinderLabel(const QStringList& paths, FinderLabel label)
{
    for (const QString& path : paths)
        withTemporarilyUnlockedFile(path, [&] { setFinderLabelNumber(label, path); });
}

void FilesystemEndpoint::setFilesUserImmutable(const QStringList& paths, bool isUserImmutable)
{
    // Sidecars and companions are never kept locked, so that metadata can
    // always be written beside a locked item.
    for (const QString& path : paths)
        setUserImmutable(path, isUserImmutable && !isSidecarKind(mediaAssetKindOfPath(path)));
}

void FilesystemEndpoint::setFinderLabelNumber(FinderLabel label, const QString& path)
{
    try {
        applyFinderLabel(label, QUrl::fromLocalFile(path));
    } catch (const FinderLabelError& error) {
        // The system's error number decides the failure reason.
        if (error.errorNumber == 0)
            throw;
        throw std::system_error(error.errorNumber, std::generic_category(), error.message().toStdString());
    }
}

} // namespace kestrum
