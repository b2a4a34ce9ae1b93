#include "app/sidebar/SidebarNodeSearch.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/SourceSessionCoordinator.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace vantrel {

namespace {

using ResolvedSelection = std::function<void(std::optional<MediaSourceSelection>)>;

// The first saved folder whose tree (or, before its tree was loaded, its
// root node) holds the node.
std::optional<MediaSourceSelection> resolveSavedFolderNode(SourceSidebarState& sidebar, const QString& nodeID,
                                                           bool includesSubfolders)
{
    for (const persistence::BookmarkRecord& record : sidebar.bookmarks()) {
        const auto loaded = sidebar.bookmarkFolderNodes().constFind(record.id);
        const BookmarkFolderNode root =
            loaded != sidebar.bookmarkFolderNodes().constEnd() ? *loaded : BookmarkFolderNode::savedFolderRoot(record);
        if (const BookmarkFolderNode* node = findNode(root, nodeID))
            return sidebar.selectionForBookmarkFolder(*node, record, includesSubfolders);
    }
    return std::nullopt;
}

// The network location whose loaded tree holds the node, with the node.
std::optional<std::pair<persistence::NetworkLocationRecord, BookmarkFolderNode>>
findNetworkFolderNode(const SourceSidebarState& sidebar, const QString& nodeID)
{
    for (const persistence::NetworkLocationRecord& location : sidebar.networkLocations()) {
        const auto tree = sidebar.networkLocationNodes().constFind(location.id);
        if (tree == sidebar.networkLocationNodes().constEnd())
            continue;
        if (const BookmarkFolderNode* node = findNode(*tree, nodeID))
            return std::make_pair(location, *node);
    }
    return std::nullopt;
}

// Connects the location when it is not mounted, then finds the node again
// (the trees may have changed meanwhile) and makes its selection.
void resolveNetworkFolderNode(const std::shared_ptr<SourceSidebarState>& sidebar, const QString& nodeID,
                              std::optional<QUuid> locationID, bool includesSubfolders, ResolvedSelection resolved)
{
    if (!locationID) {
        const auto found = findNetworkFolderNode(*sidebar, nodeID);
        if (!found) {
            resolved(std::nullopt);
            return;
        }
        locationID = found->first.id;
    }
    auto select = [weakSidebar = std::weak_ptr<SourceSidebarState>(sidebar), nodeID, includesSubfolders,
                   resolved](bool connected) {
        const std::shared_ptr<SourceSidebarState> sidebar = weakSidebar.lock();
        const auto found = connected && sidebar ? findNetworkFolderNode(*sidebar, nodeID) : std::nullopt;
        resolved(found ? sidebar->selectionForNetworkFolder(found->second, found->first, includesSubfolders)
                       : std::nullopt);
    };
    if (sidebar->networkLocationResolutions().contains(*locationID)) {
        select(true);
        return;
    }
    sidebar->connectNetworkLocation(*locationID, false, true, std::move(select));
}

std::optional<MediaSourceSelection> resolveFTPNode(const SourceSidebarState& sidebar, const QString& nodeID,
                                                   std::optional<bool> includeSubfolders, bool defaultIncludeSubfolders,
                                                   FTPSourceOpenMode mode)
{
    const FTPSourceNode* node = findNode(sidebar.ftpSourceNodes(), nodeID);
    if (!node)
        return std::nullopt;
    const QString title =
        node->depth == 0 ? node->server.name : node->server.name + QStringLiteral(" \u2014 ") + node->displayName;
    const bool isRecursive =
        includeSubfolders.value_or(mode == FTPSourceOpenMode::browseAndWatch && defaultIncludeSubfolders);
    const QString& remotePath = node->containerID.rawValue;
    return MediaSourceSelection{
        ftpSelectionID(node->server.id, remotePath, mode, isRecursive),
        title,
        remotePath,
        MediaSourceSelection::FTP{node->server.id, remotePath, mode, isRecursive},
    };
}

// A volume root with a DCIM folder opens that folder with its subfolders
// unless the caller chose otherwise.
std::optional<MediaSourceSelection> resolveVolumeNode(SourceSidebarState& sidebar, const QString& nodeID,
                                                      std::optional<bool> includeSubfolders,
                                                      bool defaultIncludeSubfolders)
{
    const VolumeNode* node = findNode(sidebar.volumeNodes(), nodeID);
    if (!node)
        return std::nullopt;
    if (includeSubfolders == true)
        return sidebar.selectionForVolumeFolder(*node, node->url, true);
    const QUrl folder = node->dcimURL.value_or(node->url);
    const bool isRecursive =
        includeSubfolders.value_or(defaultIncludeSubfolders || (node->depth == 0 && node->dcimURL.has_value()));
    return sidebar.selectionForVolumeFolder(*node, folder, isRecursive);
}

std::optional<MediaSourceSelection> resolveCameraNode(const SourceSidebarState& sidebar, const QString& nodeID)
{
    for (const ConnectedCamera& camera : sidebar.cameras()) {
        if (QStringLiteral("camera:") + camera.id == nodeID)
            return makeCameraSelection(camera);
    }
    return std::nullopt;
}

// Only All Photos, albums and smart albums open; sections and folders of
// albums do not.
std::optional<MediaSourceSelection> resolveApplePhotosNode(SourceSidebarState& sidebar, const QString& nodeID)
{
    const ApplePhotosContainerNode* node = findNode(sidebar.applePhotosNodes(), nodeID);
    if (!node)
        return std::nullopt;
    if (!node->isAllPhotos && (node->isVirtualSection || node->kind == kestrum::MediaEndpointContainerNodeKind::folder))
        return std::nullopt;
    return sidebar.selectionForApplePhotosNode(*node);
}

void resolveSidebarNode(const std::shared_ptr<SourceSidebarState>& sidebar, const QString& nodeID,
                        SourceSidebarNodeKind kind, std::optional<bool> includeSubfolders,
                        bool defaultIncludeSubfolders, FTPSourceOpenMode mode, ResolvedSelection resolved)
{
    const bool subfolderChoice = includeSubfolders.value_or(defaultIncludeSubfolders);
    switch (kind) {
    case SourceSidebarNodeKind::bookmark:
        resolved(resolveSavedFolderNode(*sidebar, nodeID, subfolderChoice));
        return;
    case SourceSidebarNodeKind::networkLocation:
        resolveNetworkFolderNode(sidebar, nodeID, std::nullopt, subfolderChoice, std::move(resolved));
        return;
    case SourceSidebarNodeKind::ftp:
        resolved(resolveFTPNode(*sidebar, nodeID, includeSubfolders, defaultIncludeSubfolders, mode));
        return;
    case SourceSidebarNodeKind::volume:
        resolved(resolveVolumeNode(*sidebar, nodeID, includeSubfolders, defaultIncludeSubfolders));
        return;
    case SourceSidebarNodeKind::camera:
        resolved(resolveCameraNode(*sidebar, nodeID));
        return;
    case SourceSidebarNodeKind::applePhotos:
        resolved(resolveApplePhotosNode(*sidebar, nodeID));
        return;
    }
    resolved(std::nullopt);
}

// Opens one resolved selection and then runs `next`, whatever came of it.
void requestOpening(const SourceSessionCoordinator::SourceContext& context, const MediaSourceSelection& selection,
                    bool inNewTab, std::function<void()> next)
{
    if (!context.requestSourceOpening) {
        next();
        return;
    }
    context.requestSourceOpening(selection, inNewTab, std::nullopt, std::move(next));
}

} // namespace

void SourceSessionCoordinator::openSidebarNodes(const QStringList& nodeIDs, SourceSidebarNodeKind kind,
                                                std::optional<bool> includeSubfolders, bool defaultIncludeSubfolders,
                                                FTPSourceOpenMode remoteServerOption, const SourceContext& context,
                                                std::function<void()> completion)
{
    openSidebarNodesInNewTabs(nodeIDs, kind, includeSubfolders, defaultIncludeSubfolders, remoteServerOption, context,
                              TabTask::make(), std::move(completion));
}

void SourceSessionCoordinator::openSidebarNodesInNewTabs(const QStringList& nodeIDs, SourceSidebarNodeKind kind,
                                                         std::optional<bool> includeSubfolders,
                                                         bool defaultIncludeSubfolders,
                                                         FTPSourceOpenMode remoteServerOption,
                                                         const SourceContext& context, TabTaskHandle task,
                                                         std::function<void()> completion)
{
    // The nodes one after another: each is looked up only after the one
    // before has opened, against the sidebar as it is then.
    struct Walk {
        QStringList nodeIDs;
        qsizetype next = 0;
        std::function<void()> completion;
    };
    auto walk = std::make_shared<Walk>(Walk{nodeIDs, 0, std::move(completion)});
    auto step = std::make_shared<std::function<void()>>();
    *step = [walk, weakStep = std::weak_ptr<std::function<void()>>(step), kind, includeSubfolders,
             defaultIncludeSubfolders, remoteServerOption, context, task] {
        const std::shared_ptr<std::function<void()>> step = weakStep.lock();
        if (!step || walk->next >= walk->nodeIDs.size() || (task && task->isCancelled()) ||
            !context.sourceSidebarState) {
            if (walk->completion)
                std::exchange(walk->completion, {})();
            return;
        }
        const QString nodeID = walk->nodeIDs[walk->next++];
        resolveSidebarNode(context.sourceSidebarState, nodeID, kind, includeSubfolders, defaultIncludeSubfolders,
                           remoteServerOption, [step, context](std::optional<MediaSourceSelection> selection) {
                               if (!selection) {
                                   (*step)();
                                   return;
                               }
                               requestOpening(context, *selection, true, [step] { (*step)(); });
                           });
    };
    // The walk lives as long as a step holds it: the one running now or
    // the one an opening will call.
    const std::function<void()> start = [step] { (*step)(); };
    start();
}

void SourceSessionCoordinator::openNetworkLocationNode(const QString& nodeID, const QUuid& locationID,
                                                       bool includeSubfolders, bool inNewTab,
                                                       const SourceContext& context, std::function<void()> completion)
{
    auto finish = [completion = std::move(completion)] {
        if (completion)
            completion();
    };
    if (!context.sourceSidebarState) {
        finish();
        return;
    }
    resolveNetworkFolderNode(context.sourceSidebarState, nodeID, locationID, includeSubfolders,
                             [context, inNewTab, finish](std::optional<MediaSourceSelection> selection) {
                                 if (!selection) {
                                     finish();
                                     return;
                                 }
                                 requestOpening(context, *selection, inNewTab, finish);
                             });
}

void SourceSessionCoordinator::openApplePhotosNode(const ApplePhotosContainerNode& node, bool inNewTab,
                                                   const SourceContext& context, std::function<void()> completion)
{
    auto finish = [completion = std::move(completion)] {
        if (completion)
            completion();
    };
    const std::optional<MediaSourceSelection> selection =
        context.sourceSidebarState ? context.sourceSidebarState->selectionForApplePhotosNode(node)
                                   : makeApplePhotosNodeSelection(node);
    if (!selection) {
        finish();
        return;
    }
    requestOpening(context, *selection, inNewTab, finish);
}

void SourceSessionCoordinator::chooseFolderForSidebar(bool includeSubfolders, const SourceContext& context,
                                                      std::function<void()> done)
{
    FolderPickerRequest request;
    request.prompt = QCoreApplication::translate("SourceSessionCoordinator", "Add", "Button in the folder picker.");
    request.message = QCoreApplication::translate("SourceSessionCoordinator", "Choose a folder to add to the sidebar.",
                                                  "Message in the folder picker opened from the source sidebar.");
    request.includesSubfolders = includeSubfolders;
    const std::optional<ChosenFolder> chosen =
        folderChooser_ ? folderChooser_(request) : chooseFolderWithDialog(request);
    if (!chosen || chosen->url.isEmpty() || !context.sourceSidebarState) {
        if (done)
            done();
        return;
    }
    context.sourceSidebarState->addSavedFolder(chosen->url, chosen->includesSubfolders, std::move(done));
}

} // namespace vantrel
