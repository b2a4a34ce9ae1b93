#include "app/state/MediaSourceSelectionBuilders.h"

#include "app/sidebar/ApplePhotosContainerNode.h"

#include "Kestrum/model/PathText.h"

namespace vantrel {

namespace {

QString selectionRecursionText(bool isRecursive)
{
    return isRecursive ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString folderSelectionID(const QString& folderPath, bool isRecursive)
{
    return QStringLiteral("filesystem:") + folderPath + QStringLiteral(":recursive=") +
           selectionRecursionText(isRecursive);
}

QString folderSelectionTitle(const QUrl& folderURL)
{
    const QString path = folderPath(folderURL);
    const QString name = kestrum::lastPathComponent(path);
    return name.isEmpty() ? path : name;
}

MediaSourceSelection makeFolderSelection(const QUrl& folderURL, std::optional<QByteArray> bookmarkData,
                                         bool isRecursive, kestrum::ScopedURL::AccessMode accessMode)
{
    auto root =
        std::make_shared<const kestrum::ScopedURL>(folderURL, std::move(bookmarkData), false, std::nullopt, accessMode);
    return MediaSourceSelection{
        folderSelectionID(folderPath(folderURL), isRecursive),
        folderSelectionTitle(folderURL),
        standardizedFolderPath(folderURL),
        MediaSourceSelection::Filesystem{folderURL, std::move(root), isRecursive},
    };
}

QString savedFolderSelectionID(const QString& nodeID, bool isRecursive)
{
    return isRecursive ? nodeID + QStringLiteral(":recursive") : nodeID;
}

QString networkFolderSelectionID(const QUuid& locationID, const QString& folderPath, bool isRecursive)
{
    return QStringLiteral("network:") + locationID.toString(QUuid::WithoutBraces).toUpper() + u':' + folderPath +
           QStringLiteral(":recursive=") + selectionRecursionText(isRecursive);
}

QString ftpSelectionID(const QUuid& serverID, const QString& remotePath, FTPSourceOpenMode mode, bool isRecursive)
{
    QString id = QStringLiteral("ftp:") + serverID.toString(QUuid::WithoutBraces).toLower() + u':' + remotePath + u':' +
                 kestrum::toString(mode);
    if (isRecursive)
        id += QStringLiteral(":recursive");
    return id;
}

QString ftpSelectionTitle(const QString& serverName, const QString& basePath, const QString& remotePath)
{
    if (remotePath == basePath)
        return serverName;
    const QStringList pieces = remotePath.split(u'/', Qt::SkipEmptyParts);
    return serverName + QStringLiteral(" — ") + (pieces.isEmpty() ? remotePath : pieces.last());
}

MediaSourceSelection makeFTPFolderSelection(const QUuid& serverID, const QString& serverName, const QString& basePath,
                                            const QString& remotePath, FTPSourceOpenMode mode, bool isRecursive)
{
    return MediaSourceSelection{
        ftpSelectionID(serverID, remotePath, mode, isRecursive),
        ftpSelectionTitle(serverName, basePath, remotePath),
        remotePath,
        MediaSourceSelection::FTP{serverID, remotePath, mode, isRecursive},
    };
}

MediaSourceSelection makeCameraSelection(const ConnectedCamera& camera)
{
    return MediaSourceSelection{
        QStringLiteral("camera:") + camera.id,
        camera.name,
        camera.name,
        MediaSourceSelection::Camera{camera},
    };
}

std::optional<MediaSourceSelection> makeApplePhotosNodeSelection(const ApplePhotosContainerNode& node)
{
    kestrum::ApplePhotosEndpointScope scope;
    if (node.isAllPhotos) {
        scope.value = kestrum::ApplePhotosEndpointScope::AllPhotos{};
    } else if (!node.containerRawValue) {
        return std::nullopt;
    } else if (node.kind == kestrum::MediaEndpointContainerNodeKind::smartAlbum) {
        scope.value = kestrum::ApplePhotosEndpointScope::SmartAlbum{*node.containerRawValue};
    } else {
        scope.value = kestrum::ApplePhotosEndpointScope::Album{*node.containerRawValue};
    }
    return MediaSourceSelection{node.id, node.displayName, node.displayName,
                                MediaSourceSelection::ApplePhotos{std::move(scope)}};
}

} // namespace vantrel
