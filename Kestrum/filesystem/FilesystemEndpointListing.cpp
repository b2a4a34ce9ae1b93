// Listing the roots, grouping files into items and finding the files of
// given items.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/ParallelForEach.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/filesystem/CanonicalFileURL.h"
#include "Kestrum/filesystem/DirectoryListing.h"
#include "Kestrum/filesystem/FileAttributes.h"
#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"
#include "Kestrum/filesystem/RootAccessScope.h"
#include "Kestrum/model/MediaAsset.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/model/ScopedURL.h"

#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/filesystem/RefsByFolder.h"
#include "Kestrum/model/MediaFileTypes.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <exception>
#include <thread>

namespace kestrum {

namespace {

bool isListedKind(MediaAssetKind kind)
{
    return kind != MediaAssetKind::unsupported && kind != MediaAssetKind::thumbnail;
}

MediaAsset assetOf(const MediaEndpointID& endpointID, const QString& path)
{
    const FileAttributes attributes = FileAttributes::read(path);
    const QString extension = pathExtension(path);
    return MediaAsset(MediaAssetRef{endpointID, fileURLText(path)}, mediaAssetKindOfPath(path), std::nullopt,
                      extension.isEmpty() ? std::nullopt : std::optional<QString>(extension), attributes.totalFileSize,
                      attributes.isUserImmutable, attributes.tagNames, attributes.labelNumber, attributes.creationDate,
                      attributes.modificationDate);
}

void sortByPath(QStringList& paths)
{
    std::stable_sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) { return a < b; });
}

} // namespace

std::vector<Cullable> FilesystemEndpoint::loadCullables(std::stop_token stop)
{
    return getCullables(stop);
}

std::vector<Cullable> FilesystemEndpoint::getCullables(std::stop_token stop)
{
    const RootAccessScope access(accessibleRootURLs());
    QElapsedTimer timer;
    timer.start();
    qCDebug(lcMediaEndpoint, "getCullables for %ld root URLs", long(rootUrls_.size()));

    QStringList paths;
    for (const auto& root : rootUrls_) {
        checkCancellation(stop);
        const bool scoped = root->accessMode() == ScopedURL::AccessMode::securityScoped;
        const bool started = scoped && root->startAccessing();
        std::exception_ptr failure;
        try {
            scanRoot(root->url().toLocalFile(), paths, stop);
        } catch (...) {
            failure = std::current_exception();
        }
        if (started)
            root->stopAccessing();
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const CancellationError&) {
                throw CancellationError();
            } catch (...) {
                qCCritical(lcMediaEndpoint, "Failed to get cullables: %s",
                           qUtf8Printable(diagnosticDescription(failure)));
                // The cause stays underneath, for whoever words the failure.
                std::throw_with_nested(
                    MediaEndpointReadError::endpointUnavailable(MediaEndpointDisconnectionReason::rootUnavailable()));
            }
        }
    }
    // The same file reached from two roots counts once.
    paths.removeDuplicates();
    qCDebug(lcMediaEndpoint, "Found %ld cullables", long(paths.size()));

    const QHash<QString, QStringList> groups = groupedByMediaStem(paths);
    std::vector<std::pair<QString, QStringList>> itemGroups;
    itemGroups.reserve(size_t(groups.size()));
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        checkCancellation(stop);
        QStringList files = group.value();
        sortByPath(files);
        // Sidecars and companions without a media file make no item.
        if (std::none_of(files.cbegin(), files.cend(),
                         [](const QString& path) { return isPrimaryKind(mediaAssetKindOfPath(path)); }))
            continue;
        itemGroups.emplace_back(group.key(), std::move(files));
    }

    // Reading each file's attributes is one pair of system calls per file:
    // large folders are described on several threads.
    std::vector<Cullable> cullables(itemGroups.size());
    const std::size_t threads =
        itemGroups.size() < 2000 ? 1 : std::size_t(std::clamp(int(std::thread::hardware_concurrency()), 2, 8));
    parallelForEachIndex(itemGroups.size(), threads, stop, [&](std::size_t i) {
        const auto& [stem, files] = itemGroups[i];
        Cullable& cullable = cullables[i];
        cullable.ref = CullableRef{id_, fileURLText(stem)};
        cullable.baseName = lastPathComponent(stem);
        cullable.assets.reserve(size_t(files.size()));
        for (const QString& path : files)
            cullable.assets.push_back(assetOf(id_, path));
    });
    checkCancellation(stop);
    QHash<QString, QStringList> index;
    index.reserve(qsizetype(itemGroups.size()));
    for (size_t i = 0; i < itemGroups.size(); ++i)
        index.insert(cullables[i].ref.rawValue, std::move(itemGroups[i].second));
    assetURLIndex_->replaceAll(std::move(index));
    qCDebug(lcMediaEndpoint, "getCullables took %sms",
            qUtf8Printable(QString::number(timer.nsecsElapsed() / 1e6, 'f', 3)));
    return cullables;
}

void FilesystemEndpoint::scanRoot(const QString& rootPath, QStringList& paths, const std::stop_token& stop) const
{
    const auto addListed = [&](const QString& path, QStringView name) {
        if (isListedKind(mediaAssetKindFromFileExtension(pathExtension(name))))
            paths.append(path);
    };
    if (!recursive_) {
        const std::vector<DirectoryEntry> entries = staleTemporaryCleanup_->listFolder(rootPath);
        checkCancellation(stop);
        for (const DirectoryEntry& entry : entries)
            addListed(entry.path, entry.name);
        return;
    }
    if (!isExistingDirectory(rootPath))
        throw std::system_error(ENOENT, std::generic_category(), QFile::encodeName(rootPath).toStdString());
    QStringList pending{rootPath};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeLast();
        const std::vector<DirectoryEntry> entries = staleTemporaryCleanup_->listFolder(folder);
        for (const DirectoryEntry& entry : entries) {
            checkCancellation(stop);
            addListed(entry.path, entry.name);
            if (entry.isDirectory)
                pending.append(entry.path);
        }
    }
}

FilesystemEndpoint::AssetURLsByRef FilesystemEndpoint::assetURLsForRefs(const std::vector<CullableRef>& refs,
                                                                        const MediaAssetSelection& selection) const
{
    AssetURLsByRef result;
    for (const auto& [folder, pairs] : refsByFolder(refs)) {
        std::vector<DirectoryEntry> entries;
        try {
            entries = listDirectory(folder);
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            if (failureReason(error).kind() == MediaEndpointOperationFailureReason::Kind::notFound)
                continue;
            throw;
        }
        QHash<QString, QStringList> byStem;
        for (const DirectoryEntry& entry : entries) {
            if (isListedKind(mediaAssetKindFromFileExtension(pathExtension(entry.name))))
                byStem[mediaStemURL(entry.path)].append(entry.path);
        }
        for (const auto& [ref, stemPath] : pairs) {
            const QStringList chosen = selectedAssetURLs(byStem.value(stemPath), selection);
            if (!chosen.isEmpty())
                result.insert_or_assign(ref, chosen);
        }
    }
    return result;
}

QStringList FilesystemEndpoint::assetURLs(const QString& cullableRawValue, const MediaAssetSelection& selection) const
{
    const std::optional<QString> itemPath = localPathFromReferenceText(cullableRawValue);
    if (!itemPath)
        throw FilesystemEndpointError(MediaEndpointOperationFailureReason::notFound());
    std::vector<DirectoryEntry> entries;
    try {
        entries = listDirectory(parentPath(*itemPath));
    } catch (...) {
        throw FilesystemEndpointError(failureReason(std::current_exception()));
    }
    const QString stemKey = canonicalFileURL(*itemPath);
    // Every entry of one folder shares its canonical folder; resolve it once.
    const QString canonicalFolder = parentPath(stemKey);
    QStringList kept;
    for (const DirectoryEntry& entry : entries) {
        if (!isListedKind(mediaAssetKindFromFileExtension(pathExtension(entry.name))))
            continue;
        if (childPath(canonicalFolder, lastPathComponent(mediaStemURL(entry.path))) == stemKey)
            kept.append(entry.path);
    }
    QStringList chosen = selectedAssetURLs(kept, selection);
    if (chosen.isEmpty())
        throw FilesystemEndpointError(MediaEndpointOperationFailureReason::notFound());
    return chosen;
}

Cullable FilesystemEndpoint::makeCullable(const std::optional<QString>& baseName, const QStringList& paths) const
{
    Q_ASSERT(!paths.isEmpty());
    QStringList sorted = paths;
    sortByPath(sorted);
    Cullable cullable;
    cullable.ref = CullableRef{id_, fileURLText(mediaStemURL(sorted.first()))};
    cullable.baseName = baseName;
    for (const QString& path : std::as_const(sorted))
        cullable.assets.push_back(assetOf(id_, path));
    return cullable;
}

} // namespace kestrum
