#include "app/state/AppState.h"

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/session/MediaSession.h"
#include "app/common/BackgroundCall.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/tabs/TabReadFailure.h"

#include <QPointer>

namespace vantrel {

namespace {

// Whether a tab on `tabPath` (recursive or not) shows files written into
// `targetPath`: the same folder, a folder inside it, or, for a tab with
// subfolders, a folder below the tab's.
bool tabShowsWrittenFolder(const QString& tabPath, bool isRecursive, const QString& targetPath)
{
    const auto inside = [](const QString& path, const QString& folder) {
        return path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
    };
    return tabPath == targetPath || inside(tabPath, targetPath) || (isRecursive && inside(targetPath, tabPath));
}

} // namespace

void AppState::reloadTabAfterWrite(const std::shared_ptr<TabContext>& tab, std::function<void()> completion)
{
    const std::shared_ptr<kestrum::MediaSession> session = tab ? tab->mediaSession() : nullptr;
    if (!session) {
        if (completion)
            completion();
        return;
    }
    QPointer<AppState> weakState(this);
    auto finish = std::make_shared<std::function<void()>>(std::move(completion));
    runInBackground(
        this, std::stop_token(), [session](std::stop_token stop) { session->refreshCullables(stop); },
        [weakState, tab, session, finish] {
            if (!weakState) {
                if (*finish)
                    (*finish)();
                return;
            }
            weakState->refreshTab(tab, session, *finish);
        },
        [tab, finish](std::exception_ptr failure) {
            // A cancelled reload shows nothing; the next tab follows either way.
            showReadFailure(*tab, failure);
            if (*finish)
                (*finish)();
        });
}

void AppState::reloadTabsInOrder(Tabs tabs, std::function<void()> completion)
{
    if (tabs.empty()) {
        if (completion)
            completion();
        return;
    }
    const std::shared_ptr<TabContext> first = tabs.front();
    tabs.erase(tabs.begin());
    QPointer<AppState> weakState(this);
    reloadTabAfterWrite(first, [weakState, tabs = std::move(tabs), completion = std::move(completion)]() mutable {
        if (!weakState) {
            if (completion)
                completion();
            return;
        }
        weakState->reloadTabsInOrder(std::move(tabs), std::move(completion));
    });
}

void AppState::refreshTabsShowingFolder(const QUrl& folderURL, std::function<void()> completion)
{
    const QString targetPath = standardizedFolderPath(folderURL);
    QPointer<AppState> weakState(this);
    sourceSidebarState_->refreshFolderNodes(
        QUrl::fromLocalFile(targetPath), [weakState, targetPath, completion = std::move(completion)]() mutable {
            if (!weakState) {
                if (completion)
                    completion();
                return;
            }
            Tabs affected;
            for (const auto& tab : weakState->tabManager_->tabs()) {
                if (!tab->sourceSelection())
                    continue;
                const auto* folder = std::get_if<MediaSourceSelection::Filesystem>(&tab->sourceSelection()->source);
                if (folder &&
                    tabShowsWrittenFolder(standardizedFolderPath(folder->folderURL), folder->isRecursive, targetPath))
                    affected.push_back(tab);
            }
            weakState->reloadTabsInOrder(std::move(affected), std::move(completion));
        });
}

void AppState::refreshWorkflowDestination(const WorkflowDestinationSelection& destination,
                                          const std::shared_ptr<TabContext>& sourceTab,
                                          std::function<void()> completion)
{
    using Destination = WorkflowDestinationSelection;
    if (const auto* folder = std::get_if<Destination::Folder>(&destination.value)) {
        if (folder->scopedURL) {
            refreshTabsShowingFolder(folder->scopedURL->url(), std::move(completion));
            return;
        }
    } else if (std::holds_alternative<Destination::ApplePhotos>(destination.value)) {
        // New albums appear in the sidebar; every Photos tab reads again.
        QPointer<AppState> weakState(this);
        sourceSidebarState_->loadApplePhotosNodes(true, [weakState, completion = std::move(completion)]() mutable {
            if (!weakState) {
                if (completion)
                    completion();
                return;
            }
            Tabs photosTabs;
            for (const auto& tab : weakState->tabManager_->tabs()) {
                if (tab->sourceSelection() && tab->mediaSession() &&
                    std::holds_alternative<MediaSourceSelection::ApplePhotos>(tab->sourceSelection()->source))
                    photosTabs.push_back(tab);
            }
            weakState->reloadTabsInOrder(std::move(photosTabs), std::move(completion));
        });
        return;
    } else if (const auto* ftp = std::get_if<Destination::FTP>(&destination.value)) {
        Tabs serverTabs;
        if (ftp->endpoint) {
            const QString endpointID = ftp->endpoint->id().rawValue;
            for (const auto& tab : tabManager_->tabs()) {
                if (tab->sourceContext() && tab->sourceContext()->endpoint && tab->mediaSession() &&
                    tab->sourceContext()->endpoint->id().rawValue == endpointID)
                    serverTabs.push_back(tab);
            }
        }
        reloadTabsInOrder(std::move(serverTabs), std::move(completion));
        return;
    } else if (sourceTab && sourceTab->sourceSelection()) {
        // The run's own tab folder, whether the items went to the tab's
        // folder or back where they came from.
        if (const auto* folder = std::get_if<MediaSourceSelection::Filesystem>(&sourceTab->sourceSelection()->source)) {
            refreshTabsShowingFolder(folder->folderURL, std::move(completion));
            return;
        }
    }
    if (completion)
        completion();
}

void AppState::finishSourceCullableMove(const std::shared_ptr<TabContext>& tab, const MediaSourceRuntimeContext& source,
                                        const std::vector<kestrum::SessionCullable>& items,
                                        const std::unordered_set<kestrum::CullableRef>& moved,
                                        const QHash<kestrum::CullableRef, QString>& failures,
                                        std::function<void()> completion)
{
    auto finish = std::make_shared<std::function<void()>>(std::move(completion));
    const auto done = [finish] {
        if (*finish)
            (*finish)();
    };
    // The tab has been given another source meanwhile: nothing to put back.
    const std::shared_ptr<kestrum::MediaSession> session = tab ? tab->mediaSession() : nullptr;
    if (!session || session != source.session) {
        done();
        return;
    }
    std::vector<kestrum::CullableRef> unmovedRefs;
    for (const kestrum::SessionCullable& item : items) {
        if (!moved.contains(item.cullable.ref))
            unmovedRefs.push_back(item.cullable.ref);
    }
    QPointer<AppState> weakState(this);
    runInBackground(
        this, std::stop_token(),
        [session, items, moved, unmovedRefs](std::stop_token stop) {
            session->restoreOptimisticallyRemoved(items, moved, stop);
            return session->cullables(unmovedRefs);
        },
        [weakState, tab, session, failures, done](std::vector<kestrum::SessionCullable> restored) {
            if (!weakState) {
                done();
                return;
            }
            weakState->refreshTab(tab, session, [tab, restored = std::move(restored), failures, done] {
                if (!restored.empty())
                    tab->showMoveFailureToast(restored, failures);
                done();
            });
        },
        [tab, done](std::exception_ptr failure) {
            showReadFailure(*tab, failure);
            done();
        });
}

} // namespace vantrel
