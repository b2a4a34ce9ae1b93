// Folder nodes, the folders holding given items, and listings of given items.

#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/filesystem/FilesystemEndpointError.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/MediaEndpointContainerNode.h"
#include "Kestrum/filesystem/DirectoryListing.h"
#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"
#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/filesystem/RootAccessScope.h"
#include "Kestrum/model/CullableContainerMembership.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/MediaEndpointContainerRef.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/model/ScopedURL.h"

#include <QFile>

#include <functional>
#include <unordered_set>

namespace kestrum {

namespace {

std::vector<CullableRef> distinct(const std::vector<CullableRef>& refs)
{
    std::vector<CullableRef> unique;
    std::unordered_set<CullableRef> seen;
    for (const CullableRef& ref : refs) {
        if (seen.insert(ref).second)
            unique.push_back(ref);
    }
    return unique;
}

} // namespace

std::vector<MediaEndpointContainerNode> FilesystemEndpoint::loadContainerNodes(std::stop_token)
{
    return containerNodes();
}

MediaEndpointReadBatch<CullableContainerMembership>
FilesystemEndpoint::loadContainerMemberships(const std::vector<CullableRef>& refs, std::stop_token stop)
{
    return containerMemberships(refs, stop);
}

MediaEndpointReadBatch<Cullable> FilesystemEndpoint::loadCullables(const std::vector<CullableRef>& refs,
                                                                   std::stop_token stop)
{
    return targetedCullables(refs, stop);
}

MediaEndpointReadBatch<Cullable> FilesystemEndpoint::loadAssetSummaries(const std::vector<CullableRef>& refs,
                                                                        std::stop_token stop)
{
    return targetedCullables(refs, stop);
}

std::vector<MediaEndpointContainerNode> FilesystemEndpoint::containerNodes() const
{
    std::vector<MediaEndpointContainerNode> nodes;
    for (const auto& root : rootUrls_) {
        const QString rootPath = root->url().toLocalFile();
        QStringList folders;
        std::exception_ptr failure;
        {
            const bool started = root->accessMode() == ScopedURL::AccessMode::securityScoped && root->startAccessing();
            try {
                folders = listFolders(rootPath);
            } catch (...) {
                failure = std::current_exception();
            }
            if (started)
                root->stopAccessing();
        }
        if (failure) {
            qCCritical(lcMediaEndpoint, "Failed to get container nodes: %s",
                       qUtf8Printable(diagnosticDescription(failure)));
            throw MediaEndpointReadError::endpointUnavailable(MediaEndpointDisconnectionReason::rootUnavailable());
        }
        const QString standardizedRoot = standardizedPath(rootPath);
        for (const QString& folder : std::as_const(folders)) {
            MediaEndpointContainerNode node;
            const QString folderText = fileURLText(folder, true);
            node.ref = MediaEndpointContainerNodeRef{id_, folderText};
            const QString parent = parentPath(standardizedPath(folder));
            if (parent != standardizedRoot)
                node.parentRef = MediaEndpointContainerNodeRef{id_, fileURLText(parent, true)};
            node.displayName = lastPathComponent(folder);
            node.kind = MediaEndpointContainerNodeKind::folder;
            node.containerRef = MediaEndpointContainerRef{id_, folderText};
            node.capabilities = MediaEndpointContainerCapabilities(4);
            nodes.push_back(std::move(node));
        }
    }
    return nodes;
}

QStringList FilesystemEndpoint::listFolders(const QString& rootPath) const
{
    QStringList folders;
    if (!recursive_) {
        for (const DirectoryEntry& entry : listDirectory(rootPath)) {
            if (entry.isDirectory)
                folders.append(entry.path);
        }
        return folders;
    }
    if (!isExistingDirectory(rootPath))
        throw std::system_error(ENOENT, std::generic_category(), QFile::encodeName(rootPath).toStdString());
    // Each folder followed by the folders below it, as an enumerator visits them.
    const std::function<void(const QString&)> visit = [&](const QString& folder) {
        for (const DirectoryEntry& entry : listDirectory(folder)) {
            if (entry.isDirectory) {
                folders.append(entry.path);
                visit(entry.path);
            }
        }
    };
    visit(rootPath);
    return folders;
}

MediaEndpointReadBatch<CullableContainerMembership>
FilesystemEndpoint::containerMemberships(const std::vector<CullableRef>& refs, const std::stop_token& stop) const
{
    checkCancellation(stop);
    const RootAccessScope access(accessibleRootURLs());
    const std::vector<CullableRef> unique = distinct(refs);
    std::vector<CullableRef> own;
    for (const CullableRef& ref : unique) {
        if (ref.endpointID == id_)
            own.push_back(ref);
    }
    AssetURLsByRef files;
    try {
        files = assetURLsForRefs(own, MediaAssetSelection::all());
    } catch (const CancellationError&) {
        throw CancellationError();
    } catch (...) {
        throw readError(std::current_exception());
    }
    MediaEndpointReadBatch<CullableContainerMembership>::ValuesByRef memberships;
    MediaEndpointReadBatch<CullableContainerMembership>::FailuresByRef failures;
    for (const CullableRef& ref : unique) {
        if (ref.endpointID != id_) {
            failures.insert_or_assign(ref, MediaEndpointReadError::wrongEndpoint());
            continue;
        }
        const std::optional<QString> path = localPathFromReferenceText(ref.rawValue);
        if (files.contains(ref) && path && containsURL(*path)) {
            memberships.insert_or_assign(
                ref, CullableContainerMembership{
                         ref, {MediaEndpointContainerRef{id_, fileURLText(parentPath(*path), true)}}});
        } else {
            failures.insert_or_assign(ref, MediaEndpointReadError::notFound());
        }
    }
    return MediaEndpointReadBatch<CullableContainerMembership>::assemble(refs, std::move(memberships),
                                                                         std::move(failures));
}

MediaEndpointReadBatch<Cullable> FilesystemEndpoint::targetedCullables(const std::vector<CullableRef>& refs,
                                                                       const std::stop_token& stop) const
{
    checkCancellation(stop);
    const RootAccessScope access(accessibleRootURLs());
    MediaEndpointReadBatch<Cullable>::ValuesByRef values;
    MediaEndpointReadBatch<Cullable>::FailuresByRef failures;
    std::vector<std::pair<CullableRef, QString>> resolved;
    for (const CullableRef& ref : distinct(refs)) {
        checkCancellation(stop);
        if (ref.endpointID != id_) {
            failures.insert_or_assign(ref, MediaEndpointReadError::wrongEndpoint());
            continue;
        }
        const std::optional<QString> path = localPathFromReferenceText(ref.rawValue);
        if (!path)
            continue;
        const QString standardized = standardizedPath(*path);
        if (!containsURL(standardized))
            continue;
        resolved.emplace_back(ref, standardized);
    }
    std::vector<CullableRef> resolvedRefs;
    for (const auto& [ref, path] : resolved)
        resolvedRefs.push_back(ref);
    AssetURLsByRef files;
    try {
        files = assetURLsForRefs(resolvedRefs, MediaAssetSelection::all());
    } catch (...) {
        const MediaEndpointReadError error = readError(std::current_exception());
        if (error.kind() != MediaEndpointReadError::Kind::notFound) {
            for (const CullableRef& ref : resolvedRefs)
                failures.insert_or_assign(ref, error);
        }
        return MediaEndpointReadBatch<Cullable>::assemble(refs, std::move(values), std::move(failures));
    }
    assetURLIndex_->refresh(resolvedRefs, files);
    for (const auto& [ref, path] : resolved) {
        checkCancellation(stop);
        const auto found = files.find(ref);
        if (found == files.end())
            continue;
        const QStringList& paths = found->second;
        const bool hasNonSidecar = std::any_of(paths.cbegin(), paths.cend(), [](const QString& file) {
            return mediaAssetKindOfPath(file) != MediaAssetKind::xmp;
        });
        if (hasNonSidecar)
            values.insert_or_assign(ref, makeCullable(lastPathComponent(path), paths));
    }
    return MediaEndpointReadBatch<Cullable>::assemble(refs, std::move(values), std::move(failures));
}

} // namespace kestrum
