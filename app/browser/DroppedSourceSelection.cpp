#include "app/browser/DroppedSourceSelection.h"

#include "app/browser/SourceOpenDropItem.h"
#include "app/state/MediaSourceSelectionBuilders.h"

namespace vantrel {

MediaSourceSelection droppedFolderSelection(const QUrl& standardizedFolderURL, const QByteArray& bookmarkData,
                                            bool includesSubfolders)
{
    return makeFolderSelection(standardizedFolderURL, bookmarkData, includesSubfolders,
                               kestrum::ScopedURL::AccessMode::direct);
}

MediaSourceSelection droppedFTPFolderSelection(const QString& serverName, const FTPFolderDragItem& item)
{
    MediaSourceSelection selection;
    selection.id = ftpSelectionID(item.serverID, item.remotePath, FTPSourceOpenMode::browseAndWatch, false);
    selection.title = serverName + QStringLiteral(" — ") + item.displayName;
    selection.displayPath = item.remotePath;
    selection.source =
        MediaSourceSelection::FTP{item.serverID, item.remotePath, FTPSourceOpenMode::browseAndWatch, false};
    return selection;
}

} // namespace vantrel
