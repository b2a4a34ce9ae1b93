#include "Kestrum/filesystem/FilesystemCreationDestination.h"

#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/filesystem/CanonicalFileURL.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"
#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/model/PathText.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>

namespace kestrum {

namespace {

using Reason = MediaEndpointOperationFailureReason;

using filesystemEndpointText::tr;

bool isInsideRoots(const QString& path, const QStringList& rootPaths)
{
    const QString canonical = canonicalFileURL(path);
    return std::any_of(rootPaths.begin(), rootPaths.end(),
                       [&](const QString& root) { return isWithinDirectory(canonical, canonicalFileURL(root)); });
}

} // namespace

FilesystemCreationDestination FilesystemCreationDestination::resolve(const CreateCullableRequest& request,
                                                                     const MediaEndpointID& endpointID,
                                                                     const QStringList& rootPaths)
{
    if (const auto& destination = request.destination()) {
        if (destination->endpointID != endpointID)
            throw FilesystemEndpointError(Reason::wrongEndpoint());
        const std::optional<QString> path = localPathFromReferenceText(destination->rawValue);
        if (!path)
            throw FilesystemEndpointError(Reason::notFound());
        if (!isInsideRoots(*path, rootPaths))
            throw FilesystemEndpointError(
                Reason::conflict(tr("Destination is outside the configured filesystem roots")));
        return {*path, true};
    }
    if (rootPaths.size() != 1)
        throw FilesystemEndpointError(
            Reason::conflict(tr("A single filesystem root is required when no destination is provided")));
    return {rootPaths.front(), false};
}

bool FilesystemCreationDestination::ensureExists() const
{
    const QFileInfo info(url);
    if (info.exists()) {
        if (info.isDir())
            return false;
        throw FilesystemEndpointError(Reason::conflict(tr("Destination is not a folder: ") + info.fileName()));
    }
    if (!createIfMissing)
        throw FilesystemEndpointError(Reason::notFound());
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(url).toStdString()));
    return true;
}

} // namespace kestrum
