#pragma once

#include "app/state/MediaSourceSelection.h"

#include <QByteArray>

namespace vantrel {

struct FTPFolderDragItem;

// A folder dropped on the browser, as a source: "filesystem:<path>:
// recursive=<flag>", titled by its last path component, over a scoped root
// with the bookmark made for it.
MediaSourceSelection droppedFolderSelection(const QUrl& standardizedFolderURL, const QByteArray& bookmarkData,
                                            bool includesSubfolders);

// An FTP folder dropped on the browser: browsed and watched, titled
// "<server name> — <folder name>", with the remote path as display path.
MediaSourceSelection droppedFTPFolderSelection(const QString& serverName, const FTPFolderDragItem& item);

} // namespace vantrel
