#pragma once

#include "Kestrum/model/ApplePhotosEndpointScope.h"
#include "app/state/FTPSourceOpenMode.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>
#include <variant>

namespace kestrum {
class ImageCaptureCameraEndpoint;
class ScopedURL;
} // namespace kestrum

namespace vantrel {

// A camera connected to this machine as the discovery service lists it:
// its device id, name, symbol and the one endpoint kept for the device.
struct ConnectedCamera {
    QString id;
    QString name;
    QString systemImage;
    std::shared_ptr<kestrum::ImageCaptureCameraEndpoint> endpoint;
};

// The cases of a selection's source (MediaSourceSelection::Filesystem, …).
// They stand outside the selection so that their default member values
// are complete where the variant asks whether they default-construct.

// A folder on a disk, card, volume or mounted share.
struct MediaSourceFilesystem {
    QUrl folderURL;
    std::shared_ptr<const kestrum::ScopedURL> securityScopedRoot;
    bool isRecursive = false;
};

// A part of the Photos library.
struct MediaSourceApplePhotos {
    kestrum::ApplePhotosEndpointScope scope;
};

// A connected camera.
struct MediaSourceCamera {
    ConnectedCamera camera;
};

// A folder on a saved FTP or FTPS server.
struct MediaSourceFTP {
    QUuid serverID;
    QString remotePath;
    FTPSourceOpenMode mode = FTPSourceOpenMode::browseAndWatch;
    bool isRecursive = false;
};

// A chosen source: what a tab, the sidebar, ingest, workflows and bins pass
// around before (and while) it is open. Two selections with the same `id`
// name the same source. Copied freely; the scoped root and the camera's
// endpoint are shared.
struct MediaSourceSelection {
    using Filesystem = MediaSourceFilesystem;
    using ApplePhotos = MediaSourceApplePhotos;
    using Camera = MediaSourceCamera;
    using FTP = MediaSourceFTP;
    using Source = std::variant<Filesystem, ApplePhotos, Camera, FTP>;

    QString id;
    QString title;
    QString displayPath;
    Source source;

    // The identity of the source on this machine, stored with shared
    // metadata snapshots; none for the whole Photos library.
    std::optional<QString> localSourceIdentifier() const;
    // The name of the source in summaries: a folder's own name, else the
    // title.
    QString sourceDisplayName() const;
    // What tells apart the visual-similarity groupings of one folder source
    // from those of another: the id, the standardized folder path and
    // "recursive" or "shallow", joined by U+001F. None for every source that
    // is not a folder.
    std::optional<QString> similarityScopeKey() const;
};

// The folder path of a URL as written, without trailing "/" (except for the
// root): the path in a folder selection's id.
QString folderPath(const QUrl& folderURL);

// The folder path of a filesystem selection after standardisation ("." and
// ".." resolved): its display path and the path in its keys.
QString standardizedFolderPath(const QUrl& folderURL);

// The name of this machine shown to other devices: the host name trimmed,
// "Mac" when blank.
QString currentMachineName();
// The same rule over a given host name.
QString machineDisplayName(const QString& hostName);

// "a/ b//c" → "a / b / c": path pieces trimmed, blank ones dropped.
QString pathComponentsDisplayText(const QString& path);

// The path's pieces behind the bracketed host name ("[Studio] / Shoots");
// the name of this machine when no host is given.
QString hostQualifiedDisplayPath(const QString& path, const std::optional<QString>& hostName = std::nullopt);

} // namespace vantrel
