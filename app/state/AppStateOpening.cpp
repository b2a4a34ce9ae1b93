#include "app/state/AppState.h"

#include "Kestrum/model/PathText.h"
#include "Kestrum/model/ScopedURL.h"
#include "app/fullview/FullViewController.h"
#include "app/shell/AppPresentationState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"

#include <QPointer>
#include <QTimer>

namespace vantrel {

bool AppState::addSourcesToIngest(const std::vector<MediaSourceSelection>& selections)
{
    QSet<QString> seenPaths;
    std::vector<std::shared_ptr<const kestrum::ScopedURL>> sources;
    for (const MediaSourceSelection& selection : selections) {
        const auto* folder = std::get_if<MediaSourceSelection::Filesystem>(&selection.source);
        if (!folder)
            continue;
        const QString path = standardizedFolderPath(folder->folderURL);
        if (seenPaths.contains(path))
            continue;
        seenPaths.insert(path);
        // A subfolder of a saved folder is reached through the saved
        // folder's bookmark and access grant.
        const auto& root = folder->securityScopedRoot;
        const QUrl url = QUrl::fromLocalFile(path);
        if (root)
            sources.push_back(
                std::make_shared<const kestrum::ScopedURL>(url, root->bookmarkData(), root->isBookmarkDataStale(),
                                                           root->securityScopedAccessURL(), root->accessMode()));
        else
            sources.push_back(std::make_shared<const kestrum::ScopedURL>(url, std::nullopt, false, url,
                                                                         kestrum::ScopedURL::AccessMode::direct));
    }
    if (sources.empty())
        return false;
    presentationState_->setIngestSourcesRequest(IngestSourcesRequest{QUuid::createUuid(), std::move(sources)});
    return true;
}

void AppState::chooseFolderForSidebar(bool includeSubfolders, std::function<void()> done)
{
    sourceSessionCoordinator_->chooseFolderForSidebar(includeSubfolders, makeSourceContext(), std::move(done));
}

void AppState::openSidebarNodes(const QStringList& nodeIDs, SourceSidebarNodeKind kind,
                                std::optional<bool> includeSubfolders, bool defaultIncludeSubfolders,
                                FTPSourceOpenMode remoteServerOption)
{
    QPointer<AppState> weakState(this);
    QTimer::singleShot(
        0, this, [weakState, nodeIDs, kind, includeSubfolders, defaultIncludeSubfolders, remoteServerOption] {
            if (!weakState)
                return;
            weakState->sourceSessionCoordinator_->openSidebarNodes(nodeIDs, kind, includeSubfolders,
                                                                   defaultIncludeSubfolders, remoteServerOption,
                                                                   weakState->makeSourceContext(), {});
        });
}

void AppState::openSource(const MediaSourceSelection& selection, bool inNewTab, const std::optional<QUrl>& fileURL,
                          std::function<void()> completion)
{
    QPointer<AppState> weakState(this);
    sourceSessionCoordinator_->openSelection(
        selection, inNewTab, makeSourceContext(),
        [weakState, fileURL, completion = std::move(completion)](std::shared_ptr<TabContext> tab) {
            if (weakState && tab && fileURL)
                weakState->revealOpenedItem(tab, *fileURL);
            if (completion)
                completion();
        });
}

void AppState::revealOpenedItem(const std::shared_ptr<TabContext>& tab, const QUrl& fileURL)
{
    // A file is revealed only in the tab in front, and only while it stays
    // in front.
    if (tabManager_->selectedTabID() != tab->id())
        return;
    QPointer<AppState> weakState(this);
    tab->revealFileURL(fileURL, [weakState, weakTab = std::weak_ptr<TabContext>(tab)](bool revealed) {
        const std::shared_ptr<TabContext> tab = weakTab.lock();
        if (!revealed || !weakState || !tab)
            return;
        AppState& state = *weakState;
        if (state.tabManager_->selectedTabID() != tab->id())
            return;
        const std::optional<MediaGridItemPresentation> presentation = tab->focusedPresentation();
        if (!presentation)
            return;
        if (state.fullViewController_->isPresented())
            state.fullViewController_->dismiss(state.tabManager_->tabs(), state);
        tab->selectRawRefs({presentation->id}, presentation->id);
        state.fullViewController_->present(tab, presentation->snapshot, presentation->id);
        tab->selectRawRefs({presentation->id}, presentation->id);
        state.requestGridFocus(true);
    });
}

void AppState::handleApplePhotosMetadataRemoteChanges(const QSet<QString>& rawRefs)
{
    QPointer<AppState> weakState(this);
    QTimer::singleShot(0, this, [weakState, rawRefs] {
        if (!weakState)
            return;
        weakState->sourceSessionCoordinator_->refreshApplePhotosTabs(rawRefs, weakState->tabManager_->tabs(),
                                                                     weakState->scheduleVellosetPublishCallback(),
                                                                     weakState->reconcileFullViewScopeCallback(), {});
    });
}

} // namespace vantrel
