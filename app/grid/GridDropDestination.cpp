#include "app/grid/GridDropDestination.h"

#include "Kestrum/model/FileSystemPath.h"
#include "Kestrum/model/PathText.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vantrel {

namespace {

// The standardized path with symbolic links resolved as far as they exist.
QString resolvedPath(const QString& localPath)
{
    const QString path = kestrum::standardizedPath(localPath);
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(kestrum::fileSystemPath(path), error);
    if (error)
        return path;
    return kestrum::standardizedPath(QFile::decodeName(resolved.native().c_str()));
}

Qt::DropAction moveIfAllowed(const std::vector<GridDragPayload>& payloads)
{
    const bool allowed = std::all_of(payloads.begin(), payloads.end(),
                                     [](const GridDragPayload& payload) { return payload.allowsMove; });
    return allowed ? Qt::MoveAction : Qt::CopyAction;
}

} // namespace

std::optional<quint64> GridDropDestination::deviceOfPath(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return quint64(status.st_dev);
}

GridDropOperations GridDropDestination::dropOperations(const std::vector<GridDragPayload>& payloads,
                                                       const QList<QUrl>& fileURLs,
                                                       const DeviceLookup& deviceLookup) const
{
    if (payloads.empty())
        return {};
    const Qt::DropAction copyFirst = Qt::CopyAction;
    const Qt::DropAction move = moveIfAllowed(payloads);
    const auto* filesystem = std::get_if<Filesystem>(&value);
    if (!filesystem)
        return {copyFirst, move};
    if (!filesystem->folder.isLocalFile())
        return {};
    const QString folder = resolvedPath(filesystem->folder.toLocalFile());
    std::vector<QString> files;
    for (const QUrl& url : fileURLs) {
        if (url.isLocalFile())
            files.push_back(resolvedPath(url.toLocalFile()));
    }
    const bool allInFolder = !files.empty() && std::all_of(files.begin(), files.end(), [&](const QString& file) {
        return resolvedPath(kestrum::parentPath(file)) == folder;
    });
    if (allInFolder)
        return {};
    const bool fromPhotos = std::any_of(payloads.begin(), payloads.end(), [](const GridDragPayload& payload) {
        return payload.sourceKind == kestrum::MediaEndpointKind::applePhotos;
    });
    if (fromPhotos)
        return {Qt::CopyAction, Qt::CopyAction};
    if (files.empty())
        return {copyFirst, move};
    const std::optional<quint64> folderDevice = deviceLookup ? deviceLookup(folder) : std::nullopt;
    const bool allOnFolderVolume = folderDevice && std::all_of(files.begin(), files.end(), [&](const QString& file) {
                                       return deviceLookup(file) == folderDevice;
                                   });
    if (!allOnFolderVolume)
        return {copyFirst, move};
    return {move, Qt::CopyAction};
}

} // namespace vantrel
