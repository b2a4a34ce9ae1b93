// Trash with rollback and permanent deletion, and the per-item file
// operation that they share with Finder labels and locking.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/endpoint/MediaEndpointOperationResult.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/filesystem/CanonicalFileURL.h"
#include "Kestrum/filesystem/DirectoryListing.h"
#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"
#include "Kestrum/filesystem/FilesystemFileLock.h"
#include "Kestrum/filesystem/FilesystemFileTransfer.h"
#include "Kestrum/filesystem/FilesystemMutationEventTracker.h"
#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/filesystem/FilesystemTrashFailure.h"
#include "Kestrum/filesystem/RefsByFolder.h"
#include "Kestrum/filesystem/RootAccessScope.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/MediaAssetSelection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace kestrum {

namespace {

using Reason = MediaEndpointOperationFailureReason;

using filesystemEndpointText::tr;

// Media files first, then sidecars and companions, each group in its order:
// a failure on a media file then leaves the item's metadata untouched.
QStringList orderedSidecarsLast(const QStringList& paths)
{
    QStringList media;
    QStringList sidecars;
    for (const QString& path : paths)
        (isSidecarKind(mediaAssetKindOfPath(path)) ? sidecars : media).append(path);
    return media + sidecars;
}

// The freedesktop Trash keeps a ".trashinfo" record beside every trashed
// file ("Trash/files/NAME" and "Trash/info/NAME.trashinfo"). A file taken
// back out of the Trash takes its record away too.
void removeTrashInfo(const QString& trashedPath)
{
    const QFileInfo trashed(trashedPath);
    const QString filesFolder = trashed.absolutePath();
    if (!filesFolder.endsWith(QStringLiteral("/files")))
        return;
    QFile::remove(filesFolder.chopped(5) + QStringLiteral("info/") + trashed.fileName() + QStringLiteral(".trashinfo"));
}

} // namespace

MediaEndpointOperationResult
FilesystemEndpoint::moveToTrash(const std::vector<CullableRef>& refs, const MediaAssetSelection& selection,
                                const std::optional<MediaEndpointMutationID>& mutationID) const
{
    if (!capabilities_.contains(MediaEndpointCapabilities::trash))
        return MediaEndpointOperationResult::failingAll(refs,
                                                        Reason::unsupportedOperation(tr("Trash is not supported")));
    if (refs.size() < 2)
        return moveItemsToTrash(refs, selection, mutationID);
    return moveItemsToTrash(refs, selection, mutationID, assetURLsByDirectory(refs));
}

MediaEndpointOperationResult
FilesystemEndpoint::deletePermanently(const std::vector<CullableRef>& refs, const MediaAssetSelection& selection,
                                      const std::optional<MediaEndpointMutationID>& mutationID) const
{
    if (!capabilities_.contains(MediaEndpointCapabilities::permanentlyDelete))
        return MediaEndpointOperationResult::failingAll(refs,
                                                        Reason::unsupportedOperation(tr("Delete is not supported")));
    if (refs.size() < 2)
        return deleteItemsPermanently(refs, selection, mutationID);
    return deleteItemsPermanently(refs, selection, mutationID, assetURLsByDirectory(refs));
}

FilesystemEndpoint::AssetURLsByRef FilesystemEndpoint::assetURLsByDirectory(const std::vector<CullableRef>& refs) const
{
    const RootAccessScope access(accessibleRootURLs());
    AssetURLsByRef listed;

    std::vector<CullableRef> owned;
    std::copy_if(refs.cbegin(), refs.cend(), std::back_inserter(owned),
                 [&](const CullableRef& ref) { return ref.endpointID == id_; });
    for (const auto& [folder, pairs] : refsByFolder(owned)) {
        std::vector<DirectoryEntry> entries;
        try {
            entries = listDirectory(folder);
        } catch (...) {
            continue; // its items resolve their files themselves later
        }
        QHash<QString, QStringList> groups;
        for (const DirectoryEntry& entry : entries) {
            if (entry.isDirectory)
                continue;
            const MediaAssetKind kind = mediaAssetKindOfPath(entry.path);
            if (kind == MediaAssetKind::unsupported || kind == MediaAssetKind::thumbnail)
                continue;
            groups[canonicalFileURL(mediaStemURL(entry.path))].append(entry.path);
        }
        for (const auto& [ref, path] : pairs)
            listed[ref] = groups.value(canonicalFileURL(path));
    }
    return listed;
}

MediaEndpointOperationResult
FilesystemEndpoint::performItemFileOperation(const std::vector<CullableRef>& refs, const MediaAssetSelection& selection,
                                             const std::optional<MediaEndpointMutationID>& mutationID,
                                             bool refusesLockedItems, const ItemFileAction& action,
                                             const AssetURLsByRef& precomputed) const
{
    MediaEndpointOperationResult result;
    for (const CullableRef& ref : refs) {
        const auto fail = [&](Reason reason) { result.failed.push_back({ref, std::move(reason)}); };
        if (ref.endpointID != id_) {
            fail(Reason::wrongEndpoint());
            continue;
        }

        QStringList paths;
        const QStringList* listed = nullptr;
        if (const auto found = precomputed.find(ref); found != precomputed.end())
            listed = &found->second;
        else if (const auto kept = deletionAssetURLsByRef_.find(ref); kept != deletionAssetURLsByRef_.end())
            listed = &kept->second;
        if (refusesLockedItems && listed) {
            paths = selectedAssetURLs(*listed, selection);
            if (paths.isEmpty()) {
                fail(Reason::notFound());
                continue;
            }
        } else {
            try {
                paths = assetURLs(ref.rawValue, selection);
            } catch (...) {
                fail(itemFailureReason(std::current_exception()));
                continue;
            }
        }

        if (refusesLockedItems) {
            const bool locked = std::any_of(paths.cbegin(), paths.cend(), [](const QString& path) {
                return !isSidecarKind(mediaAssetKindOfPath(path)) && readUserImmutable(path).value_or(false);
            });
            if (locked) {
                fail(Reason::permissionDenied());
                continue;
            }
        }

        if (mutationID)
            services_.mutationEvents->registerPaths(*mutationID, paths);
        try {
            action(paths);
            result.succeeded.push_back(ref);
        } catch (...) {
            if (mutationID)
                services_.mutationEvents->unregister(*mutationID);
            fail(failureReason(std::current_exception()));
        }
    }
    return result;
}

MediaEndpointOperationResult
FilesystemEndpoint::moveItemsToTrash(const std::vector<CullableRef>& refs, const MediaAssetSelection& selection,
                                     const std::optional<MediaEndpointMutationID>& mutationID,
                                     const AssetURLsByRef& precomputed) const
{
    return performItemFileOperation(refs, selection, mutationID, true, &FilesystemEndpoint::trashFiles, precomputed);
}

MediaEndpointOperationResult
FilesystemEndpoint::deleteItemsPermanently(const std::vector<CullableRef>& refs, const MediaAssetSelection& selection,
                                           const std::optional<MediaEndpointMutationID>& mutationID,
                                           const AssetURLsByRef& precomputed) const
{
    return performItemFileOperation(refs, selection, mutationID, true, &FilesystemEndpoint::removeFiles, precomputed);
}

void FilesystemEndpoint::trashFiles(const QStringList& paths)
{
    try {
        trashFilesWithRollback(orderedSidecarsLast(paths));
    } catch (const FilesystemTrashFailure& failure) {
        QStringList rollbackFailures;
        for (const FilesystemTrashRestoreFailure& restoreFailure : failure.restoreFailures)
            rollbackFailures.append(QFileInfo(restoreFailure.sourceURL).fileName());
        qCCritical(lcMediaEndpoint).noquote().nospace()
            << "Trash failed: source='" << failure.failedSourceURL << "' error='"
            << diagnosticDescription(failure.underlyingError) << "' restored=" << failure.restoredSourceURLs.size()
            << " rollbackFailures='" << rollbackFailures.join(u',') << "'";
        throw;
    }
}

void FilesystemEndpoint::trashFilesWithRollback(const QStringList& paths)
{
    std::vector<std::pair<QString, QString>> trashed; // (source, place in the Trash)
    for (const QString& path : paths) {
        try {
            trashed.emplace_back(path, trashFile(path));
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            std::vector<QString> restored;
            std::vector<FilesystemTrashRestoreFailure> restoreFailures;
            for (auto it = trashed.rbegin(); it != trashed.rend(); ++it) {
                try {
                    moveFileBack(it->second, it->first);
                    restored.push_back(it->first);
                } catch (...) {
                    restoreFailures.push_back({it->first, it->second, std::current_exception()});
                }
            }
            throw FilesystemTrashFailure(path, error, std::move(restored), std::move(restoreFailures));
        }
    }
}

QString FilesystemEndpoint::trashFile(const QString& path)
{
    QFile file(path);
    errno = 0;
    if (!file.moveToTrash()) {
        const int code = errno != 0 ? errno : EIO;
        throw std::system_error(code, std::generic_category(),
                                "Could not move '" + path.toStdString() +
                                    "' to the Trash: " + file.errorString().toStdString());
    }
    // After a successful move the file object names the file in the Trash.
    const QString trashedPath = file.fileName();
    if (trashedPath.isEmpty() || trashedPath == path)
        throw FilesystemTrashResultURLMissingError();
    return trashedPath;
}

void FilesystemEndpoint::moveFileBack(const QString& trashedPath, const QString& sourcePath)
{
    moveItemWithoutReplacing(trashedPath, sourcePath);
    removeTrashInfo(trashedPath);
}

void FilesystemEndpoint::removeFiles(const QStringList& paths)
{
    for (const QString& path : orderedSidecarsLast(paths)) {
        if (!std::filesystem::remove(std::filesystem::path(QFile::encodeName(path).toStdString())))
            throw std::system_error(ENOENT, std::generic_category(), "Could not remove '" + path.toStdString() + "'");
    }
}

} // namespace kestrum
