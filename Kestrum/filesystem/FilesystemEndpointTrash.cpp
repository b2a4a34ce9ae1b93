// Trash and permanent deletion of items, and the per-item file operation
// that they share with Finder labels and locking. Moving files to the Trash
// and back is FilesystemTrash's.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/endpoint/MediaEndpointOperationResult.h"

#include "Kestrum/filesystem/CanonicalFileURL.h"
#include "Kestrum/filesystem/DirectoryListing.h"
#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"
#include "Kestrum/filesystem/FilesystemFileLock.h"
#include "Kestrum/filesystem/FilesystemMutationEventTracker.h"
#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/filesystem/FilesystemTrash.h"
#include "Kestrum/filesystem/RefsByFolder.h"
#include "Kestrum/filesystem/RootAccessScope.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/MediaAssetSelection.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace kestrum {

namespace {

using Reason = MediaEndpointOperationFailureReason;

using filesystemEndpointText::tr;

// Removes the files for good, in removal order; throws std::system_error.
void removeFiles(const QStringList& paths)
{
    for (const QString& path : FilesystemTrash::removalOrder(paths)) {
        if (!std::filesystem::remove(std::filesystem::path(QFile::encodeName(path).toStdString())))
            throw std::system_error(ENOENT, std::generic_category(), "Could not remove '" + path.toStdString() + "'");
    }
}

} // namespace

MediaEndpointOperationResult
FilesystemEndpoint::moveToTrash(const std::vector<CullableRef>& refs, const MediaAssetSelection& selection,
                                const std::optional<MediaEndpointMutationID>& mutationID) const
{
    if (!capabilities_.contains(MediaEndpointCapabilities::trash))
        return MediaEndpointOperationResult::failingAll(refs,
                                                        Reason::unsupportedOperation(tr("Trash is not supported")));
    return performItemFileOperation(refs, selection, mutationID, true, &FilesystemTrash::trashItemFiles,
                                    listedOnceForMany(refs));
}

MediaEndpointOperationResult
FilesystemEndpoint::deletePermanently(const std::vector<CullableRef>& refs, const MediaAssetSelection& selection,
                                      const std::optional<MediaEndpointMutationID>& mutationID) const
{
    if (!capabilities_.contains(MediaEndpointCapabilities::permanentlyDelete))
        return MediaEndpointOperationResult::failingAll(refs,
                                                        Reason::unsupportedOperation(tr("Delete is not supported")));
    return performItemFileOperation(refs, selection, mutationID, true, &removeFiles, listedOnceForMany(refs));
}

FilesystemEndpoint::AssetURLsByRef FilesystemEndpoint::listedOnceForMany(const std::vector<CullableRef>& refs) const
{
    // One item lists its own folder; many list each folder once.
    return refs.size() < 2 ? AssetURLsByRef{} : assetURLsByDirectory(refs);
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

std::shared_ptr<FilesystemEndpoint>
FilesystemEndpoint::withDeletionAssetURLsByDirectory(const std::vector<CullableRef>& refs) const
{
    auto copy = std::make_shared<FilesystemEndpoint>(*this);
    copy->deletionAssetURLsByRef_ = assetURLsByDirectory(refs);
    return copy;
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

} // namespace kestrum
