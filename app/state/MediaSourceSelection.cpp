#include "app/state/MediaSourceSelection.h"

#include "Kestrum/model/PathText.h"

#include <QSysInfo>

namespace vantrel {

namespace {

QString recursionFlagText(bool isRecursive)
{
    return isRecursive ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

std::optional<QString> MediaSourceSelection::localSourceIdentifier() const
{
    if (const auto* folder = std::get_if<Filesystem>(&source)) {
        return QStringLiteral("filesystem:") + standardizedFolderPath(folder->folderURL) +
               QStringLiteral("|recursive:") + recursionFlagText(folder->isRecursive);
    }
    if (const auto* photos = std::get_if<ApplePhotos>(&source)) {
        if (const auto* album = std::get_if<kestrum::ApplePhotosEndpointScope::Album>(&photos->scope.value))
            return QStringLiteral("applePhotos:album:") + album->localIdentifier;
        if (const auto* smart = std::get_if<kestrum::ApplePhotosEndpointScope::SmartAlbum>(&photos->scope.value))
            return QStringLiteral("applePhotos:smartAlbum:") + smart->localIdentifier;
        return std::nullopt;
    }
    if (const auto* camera = std::get_if<Camera>(&source))
        return QStringLiteral("camera:") + camera->camera.id;
    const auto& ftp = std::get<FTP>(source);
    QString identifier =
        QStringLiteral("ftp:") + ftp.serverID.toString(QUuid::WithoutBraces).toLower() + u':' + ftp.remotePath;
    if (ftp.isRecursive)
        identifier += QStringLiteral("|recursive:true");
    return identifier;
}

QString MediaSourceSelection::sourceDisplayName() const
{
    if (const auto* folder = std::get_if<Filesystem>(&source)) {
        const QString name = kestrum::lastPathComponent(standardizedFolderPath(folder->folderURL));
        if (!name.isEmpty())
            return name;
    }
    return title;
}

std::optional<QString> MediaSourceSelection::similarityScopeKey() const
{
    const auto* folder = std::get_if<Filesystem>(&source);
    if (!folder)
        return std::nullopt;
    const QChar unitSeparator(0x1F);
    return id + unitSeparator + standardizedFolderPath(folder->folderURL) + unitSeparator +
           (folder->isRecursive ? QStringLiteral("recursive") : QStringLiteral("shallow"));
}

QString folderPath(const QUrl& folderURL)
{
    QString path = folderURL.isLocalFile() ? folderURL.toLocalFile() : folderURL.path();
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString standardizedFolderPath(const QUrl& folderURL)
{
    const QString path = folderPath(folderURL);
    return path.isEmpty() ? path : kestrum::standardizedPath(path);
}

QString currentMachineName()
{
    return machineDisplayName(QSysInfo::machineHostName());
}

QString machineDisplayName(const QString& hostName)
{
    const QString trimmed = hostName.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Mac") : trimmed;
}

QString pathComponentsDisplayText(const QString& path)
{
    QStringList pieces;
    for (const QString& piece : path.split(u'/', Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    return pieces.join(QStringLiteral(" / "));
}

QString hostQualifiedDisplayPath(const QString& path, const std::optional<QString>& hostName)
{
    const QString host = hostName ? *hostName : currentMachineName();
    const QString bracketed =
        host.startsWith(u'[') && host.endsWith(u']') ? host : QStringLiteral("[") + host + QStringLiteral("]");
    const QString components = pathComponentsDisplayText(path);
    if (components.isEmpty() || components == host || components == bracketed)
        return bracketed;
    if (components.startsWith(bracketed + QStringLiteral(" / ")))
        return components;
    if (components.startsWith(host + QStringLiteral(" / ")))
        return bracketed + components.mid(host.size());
    return bracketed + QStringLiteral(" / ") + components;
}

} // namespace vantrel
