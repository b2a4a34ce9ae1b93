#include "Kestrum/model/ScopedURL.h"
#include "app/sidebar/ApplePhotosContainerNode.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "persistence/records/FTPServerRecord.h"

#include <QSet>

namespace vantrel {

namespace {

// The path at or below `parent`: the rest after it ("" for the folder
// itself, "/…" below it); none for any other path, also one that merely
// begins with the same characters.
std::optional<QString> pathBelow(const QString& path, const QString& parent)
{
    if (path == parent)
        return QString();
    if (path.startsWith(parent + u'/'))
        return path.mid(parent.size());
    return std::nullopt;
}

// A folder tab's new selection after its folder (or a parent of it) moved.
MediaSourceSelection movedFolderSelection(const MediaSourceSelection::Filesystem& folder, const QUrl& newFolderURL,
                                          const QString& oldMovedPath, const QUrl& newMovedURL)
{
    std::shared_ptr<const kestrum::ScopedURL> root;
    if (const auto& oldRoot = folder.securityScopedRoot) {
        const bool accessWasMovedFolder = standardizedFolderPath(oldRoot->securityScopedAccessURL()) == oldMovedPath;
        root = std::make_shared<const kestrum::ScopedURL>(
            newFolderURL, oldRoot->bookmarkData(), oldRoot->isBookmarkDataStale(),
            accessWasMovedFolder ? newMovedURL : oldRoot->securityScopedAccessURL(), oldRoot->accessMode());
    }
    MediaSourceSelection selection;
    selection.id = folderSelectionID(folderPath(newFolderURL), folder.isRecursive);
    selection.title = folderSelectionTitle(newFolderURL);
    selection.displayPath = standardizedFolderPath(newFolderURL);
    selection.source = MediaSourceSelection::Filesystem{newFolderURL, std::move(root), folder.isRecursive};
    return selection;
}

void closeCollected(const std::vector<std::shared_ptr<TabContext>>& tabs, TabManager& tabManager)
{
    for (const auto& tab : tabs)
        tabManager.closeTab(tab);
}

void collectNodeIDs(const ApplePhotosContainerNode& node, QSet<QString>& ids)
{
    ids.insert(node.id);
    for (const ApplePhotosContainerNode& child : node.children)
        collectNodeIDs(child, ids);
}

} // namespace

// Loads the planned selections into their tabs one after another, then
// selects the remembered tab again.
struct SourceSessionCoordinator::RepointWalk {
    std::vector<std::pair<std::weak_ptr<TabContext>, MediaSourceSelection>> plan;
    size_t next = 0;
    std::optional<QUuid> selectedTabID;
    std::function<void()> done;
};

void SourceSessionCoordinator::repointFilesystemTabs(const QUrl& oldURL, const QUrl& newURL,
                                                     const SourceContext& context, std::function<void()> done)
{
    TabManager* tabManager = context.tabManager.data();
    auto walk = std::make_shared<RepointWalk>();
    walk->done = std::move(done);
    if (tabManager) {
        walk->selectedTabID = tabManager->selectedTabID();
        const QString oldPath = standardizedFolderPath(oldURL);
        const QString newPath = standardizedFolderPath(newURL);
        for (const auto& tab : tabManager->tabs()) {
            const auto* folder = tab->sourceSelection()
                                     ? std::get_if<MediaSourceSelection::Filesystem>(&tab->sourceSelection()->source)
                                     : nullptr;
            if (!folder)
                continue;
            const std::optional<QString> rest = pathBelow(standardizedFolderPath(folder->folderURL), oldPath);
            if (!rest)
                continue;
            const QUrl newFolderURL = rest->isEmpty() ? newURL : QUrl::fromLocalFile(newPath + *rest);
            walk->plan.emplace_back(tab, movedFolderSelection(*folder, newFolderURL, oldPath, newURL));
        }
    }
    runRepointWalk(walk, context);
}

void SourceSessionCoordinator::repointFTPTabs(const persistence::FTPServerRecord& server, const QString& oldPath,
                                              const QString& newPath, const SourceContext& context,
                                              std::function<void()> done)
{
    TabManager* tabManager = context.tabManager.data();
    auto walk = std::make_shared<RepointWalk>();
    walk->done = std::move(done);
    if (tabManager) {
        walk->selectedTabID = tabManager->selectedTabID();
        for (const auto& tab : tabManager->tabs()) {
            const auto* ftp = tab->sourceSelection()
                                  ? std::get_if<MediaSourceSelection::FTP>(&tab->sourceSelection()->source)
                                  : nullptr;
            if (!ftp || ftp->serverID != server.id)
                continue;
            const std::optional<QString> rest = pathBelow(ftp->remotePath, oldPath);
            if (!rest)
                continue;
            walk->plan.emplace_back(tab, makeFTPFolderSelection(server.id, server.name, server.basePath,
                                                                newPath + *rest, ftp->mode, ftp->isRecursive));
        }
    }
    runRepointWalk(walk, context);
}

void SourceSessionCoordinator::runRepointWalk(const std::shared_ptr<RepointWalk>& walk, const SourceContext& context)
{
    while (walk->next < walk->plan.size()) {
        auto& [weakTab, selection] = walk->plan[walk->next++];
        const std::shared_ptr<TabContext> tab = weakTab.lock();
        if (!tab)
            continue;
        startSourceLoad(selection, tab, context, [this, walk, context] { runRepointWalk(walk, context); });
        return;
    }
    if (TabManager* tabManager = context.tabManager.data())
        tabManager->setSelectedTabID(walk->selectedTabID);
    if (walk->done)
        std::exchange(walk->done, {})();
}

void SourceSessionCoordinator::closeTabsShowingFolder(const QUrl& folderURL, TabManager& tabManager)
{
    const QString deletedPath = standardizedFolderPath(folderURL);
    std::vector<std::shared_ptr<TabContext>> matching;
    for (const auto& tab : tabManager.tabs()) {
        if (!tab->sourceSelection())
            continue;
        const auto* folder = std::get_if<MediaSourceSelection::Filesystem>(&tab->sourceSelection()->source);
        if (folder && pathBelow(standardizedFolderPath(folder->folderURL), deletedPath))
            matching.push_back(tab);
    }
    closeCollected(matching, tabManager);
}

void SourceSessionCoordinator::closeTabsShowingFTPFolder(const QUuid& serverID, const QString& remotePath,
                                                         TabManager& tabManager)
{
    std::vector<std::shared_ptr<TabContext>> matching;
    for (const auto& tab : tabManager.tabs()) {
        if (!tab->sourceSelection())
            continue;
        const auto* ftp = std::get_if<MediaSourceSelection::FTP>(&tab->sourceSelection()->source);
        if (ftp && ftp->serverID == serverID && pathBelow(ftp->remotePath, remotePath))
            matching.push_back(tab);
    }
    closeCollected(matching, tabManager);
}

void SourceSessionCoordinator::closeTabsShowingApplePhotosNodes(const ApplePhotosContainerNode& node,
                                                                TabManager& tabManager)
{
    QSet<QString> ids;
    collectNodeIDs(node, ids);
    std::vector<std::shared_ptr<TabContext>> matching;
    for (const auto& tab : tabManager.tabs()) {
        if (tab->sourceSelection() && ids.contains(tab->sourceSelection()->id))
            matching.push_back(tab);
    }
    closeCollected(matching, tabManager);
}

} // namespace vantrel
