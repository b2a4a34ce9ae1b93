#pragma once

// The forms in which the places that let the user pick a source build its
// selection: identifier, title and display path by kind of source. Every
// builder goes through these so that two picks of one source get one id.

#include "app/state/MediaSourceSelection.h"

#include "Kestrum/model/ScopedURL.h"

#include <QByteArray>

#include <optional>

namespace vantrel {

struct ApplePhotosContainerNode;

// "filesystem:/Photos/Shoot:recursive=false".
QString folderSelectionID(const QString& folderPath, bool isRecursive);
// The folder's last path component; the whole path when that is empty.
QString folderSelectionTitle(const QUrl& folderURL);

// A folder given by URL (an open request, a drop, a folder picker): the id of
// folderSelectionID over the URL's path, the title of folderSelectionTitle,
// the standardized path as display path, and a new scoped root over the
// folder with the given bookmark data.
MediaSourceSelection
makeFolderSelection(const QUrl& folderURL, std::optional<QByteArray> bookmarkData, bool isRecursive,
                    kestrum::ScopedURL::AccessMode accessMode = kestrum::ScopedURL::AccessMode::securityScoped);

// A saved folder or one of its subfolders: the node's id, followed by
// ":recursive" when subfolders are included.
QString savedFolderSelectionID(const QString& nodeID, bool isRecursive);

// A folder of a network location:
// "network:<location UUID>:<folder path>:recursive=true".
QString networkFolderSelectionID(const QUuid& locationID, const QString& folderPath, bool isRecursive);

// "ftp:<server UUID in lower case>:<remote path>:<mode>", followed by
// ":recursive" when recursive.
QString ftpSelectionID(const QUuid& serverID, const QString& remotePath, FTPSourceOpenMode mode, bool isRecursive);
// The server's name at its base path; elsewhere the name, " — " and the last
// "/"-separated piece of the remote path.
QString ftpSelectionTitle(const QString& serverName, const QString& basePath, const QString& remotePath);
// A folder on a saved server, with the remote path as display path.
MediaSourceSelection makeFTPFolderSelection(const QUuid& serverID, const QString& serverName, const QString& basePath,
                                            const QString& remotePath, FTPSourceOpenMode mode, bool isRecursive);

// "camera:<camera id>", titled and displayed by the camera's name.
MediaSourceSelection makeCameraSelection(const ConnectedCamera& camera);

// A node of the Photos library tree: the whole library for All Photos, a
// smart album or an album by the node's container value otherwise. None for
// a node other than All Photos without a container value.
std::optional<MediaSourceSelection> makeApplePhotosNodeSelection(const ApplePhotosContainerNode& node);

} // namespace vantrel
