// Creating items from local files by copy or move: each request runs as a
// FilesystemItemCreation; the created items then join the asset URL index.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/filesystem/DirectoryListing.h"
#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"
#include "Kestrum/filesystem/FilesystemCreationDestination.h"
#include "Kestrum/filesystem/FilesystemItemCreation.h"
#include "Kestrum/filesystem/FilesystemNameReservationCoordinator.h"
#include "Kestrum/filesystem/RootAccessScope.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/model/XMPWriteTarget.h"

namespace kestrum {

namespace {

// The media, sidecar and companion files directly in `folder`, grouped by
// stem in the order the stems first appear.
std::vector<std::pair<QString, QStringList>> itemsInFolder(const QString& folder)
{
    std::vector<std::pair<QString, QStringList>> groups;
    for (const DirectoryEntry& entry : listDirectory(folder)) {
        const MediaAssetKind kind = mediaAssetKindOfPath(entry.name);
        if (entry.isDirectory || kind == MediaAssetKind::unsupported || kind == MediaAssetKind::thumbnail)
            continue;
        const QString stem = mediaStemURL(entry.path);
        const auto group =
            std::find_if(groups.begin(), groups.end(), [&](const auto& item) { return item.first == stem; });
        if (group == groups.end())
            groups.emplace_back(stem, QStringList{entry.path});
        else
            group->second.append(entry.path);
    }
    return groups;
}

} // namespace

CreateCullableResult FilesystemEndpoint::createCullables(const std::vector<CreateCullableRequest>& requests,
                                                         std::stop_token)
{
    const RootAccessScope access(accessibleRootURLs());
    CreateCullableResult result = processCreateRequests(requests);
    indexCreatedCullables(result.created);
    return result;
}

CreateCullableResult FilesystemEndpoint::processCreateRequests(const std::vector<CreateCullableRequest>& requests) const
{
    const FilesystemItemCreation::Services services{
        id_,
        rootPaths(),
        services_.nameReservations,
        &FilesystemEndpoint::xmpWriteTargets,
        [this](const std::vector<XMPWriteTarget>& targets) { return canWriteXMPTargets(targets); },
        [this](const XMPPayloadPatch& patch, const XMPWriteTarget& target) { writeXMP(patch, target); },
        [this](const QString& baseName, const QStringList& paths) { return makeCullable(baseName, paths); },
    };
    CreateCullableResult result;
    for (const CreateCullableRequest& request : requests) {
        FilesystemItemCreation creation(request, services);
        creation.run(result);
    }
    return result;
}

FilesystemCreationDestination FilesystemEndpoint::creationDestination(const CreateCullableRequest& request) const
{
    return FilesystemCreationDestination::resolve(request, id_, rootPaths());
}

QStringList FilesystemEndpoint::rootPaths() const
{
    QStringList paths;
    for (const auto& root : rootUrls_)
        paths.append(root->url().toLocalFile());
    return paths;
}

void FilesystemEndpoint::indexCreatedCullables(const std::vector<CreatedCullable>& created) const
{
    for (const CreatedCullable& item : created) {
        QStringList paths;
        for (const MediaAsset& asset : item.cullable.assets) {
            if (const auto path = localPathFromReferenceText(asset.ref.rawValue))
                paths.append(*path);
        }
        if (paths.isEmpty())
            continue;
        const QString rawValue = item.cullable.ref.rawValue;
        if (!assetURLIndex_->urls(rawValue) && !indexCreationFolder(parentPath(paths.first())))
            continue;
        if (assetURLIndex_->urls(rawValue))
            assetURLIndex_->appendAssetURLs(paths, rawValue);
        else
            assetURLIndex_->refresh({item.cullable.ref}, {{item.cullable.ref, paths}});
    }
}

bool FilesystemEndpoint::indexCreationFolder(const QString& folder) const
{
    if (assetURLIndex_->containsIndexedCreationDirectory(folder))
        return true;
    std::vector<std::pair<QString, QStringList>> items;
    try {
        items = itemsInFolder(folder);
    } catch (...) {
        return false;
    }
    std::vector<CullableRef> refs;
    FilesystemAssetURLIndex::URLsByRef groups;
    for (auto& [stem, files] : items) {
        const CullableRef ref{id_, fileURLText(stem)};
        refs.push_back(ref);
        groups[ref] = std::move(files);
    }
    assetURLIndex_->refresh(refs, groups);
    assetURLIndex_->insertIndexedCreationDirectory(folder);
    return true;
}

} // namespace kestrum
