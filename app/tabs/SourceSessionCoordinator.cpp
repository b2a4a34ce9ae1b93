#include "app/tabs/SourceSessionCoordinator.h"

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/session/MediaSession.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/FolderScopedURL.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "persistence/stores/RecentCullFolderStore.h"

#include <QTimer>

#include <utility>

namespace vantrel {

SourceSessionCoordinator::SourceSessionCoordinator() : receiver_(std::make_unique<QObject>())
{
}

SourceSessionCoordinator::~SourceSessionCoordinator()
{
    stop_.request_stop();
    for (const auto& load : std::as_const(sourceLoads_))
        load->task->cancel();
}

// Opening.

void SourceSessionCoordinator::openSelection(const MediaSourceSelection& selection, bool inNewTab,
                                             const SourceContext& context, OpenedTab done)
{
    TabManager* tabManager = context.tabManager.data();
    if (!tabManager) {
        done(nullptr);
        return;
    }
    // A new tab for a source that another tab shows already: that tab,
    // loaded once.
    if (inNewTab) {
        for (const auto& shown : tabManager->tabs()) {
            if (!shown->sourceSelection() || shown->sourceSelection()->id != selection.id)
                continue;
            tabManager->setSelectedTabID(shown->id());
            const std::weak_ptr<TabContext> weakShown = shown;
            auto answer = [weakShown, selectionID = selection.id, context, done = std::move(done)] {
                const std::shared_ptr<TabContext> tab = weakShown.lock();
                if (!tab || !tab->sourceSelection() || tab->sourceSelection()->id != selectionID || tab->isLoading() ||
                    tab->errorMessage()) {
                    done(nullptr);
                    return;
                }
                if (context.requestGridFocus)
                    context.requestGridFocus();
                done(tab);
            };
            if (const auto load = sourceLoads_.value(shown->id())) {
                load->waiters.push_back(std::move(answer));
                return;
            }
            if (!shown->mediaSession()) {
                startSourceLoad(selection, shown, context, std::move(answer));
                return;
            }
            answer();
            return;
        }
    }
    const std::shared_ptr<TabContext> target = resolveTargetTab(inNewTab, *tabManager);
    const std::weak_ptr<TabContext> weakTarget = target;
    startSourceLoad(selection, target, context, [weakTarget, selection, context, done = std::move(done)] {
        const std::shared_ptr<TabContext> tab = weakTarget.lock();
        if (!tab || !tab->sourceSelection() || tab->sourceSelection()->id != selection.id || tab->isLoading() ||
            tab->errorMessage()) {
            done(nullptr);
            return;
        }
        recordRecentFolderIfLoaded(selection, *tab, context.dependencies);
        if (context.requestGridFocus)
            context.requestGridFocus();
        done(tab);
    });
}

void SourceSessionCoordinator::startSourceLoad(const MediaSourceSelection& selection,
                                               const std::shared_ptr<TabContext>& tab, const SourceContext& context,
                                               std::function<void()> done)
{
    const QUuid tabID = tab->id();
    if (const auto running = sourceLoads_.value(tabID)) {
        // The same selection joins the running load; another cancels it.
        if (running->selectionID == selection.id) {
            if (done)
                running->waiters.push_back(std::move(done));
            return;
        }
        running->task->cancel();
    }
    auto load = std::make_shared<SourceLoad>();
    load->id = QUuid::createUuid();
    load->selectionID = selection.id;
    load->task = TabTask::make();
    if (done)
        load->waiters.push_back(std::move(done));
    sourceLoads_.insert(tabID, load);
    // The load runs as a task of its own, after the caller's turn.
    const std::weak_ptr<TabContext> weakTab = tab;
    QTimer::singleShot(0, receiver_.get(), [this, selection, weakTab, context, tabID, load] {
        auto finished = [this, tabID, load] {
            if (const auto registered = sourceLoads_.value(tabID); registered && registered->id == load->id)
                sourceLoads_.remove(tabID);
            for (auto& waiter : std::exchange(load->waiters, {}))
                waiter();
        };
        const std::shared_ptr<TabContext> tab = weakTab.lock();
        if (!tab) {
            finished();
            return;
        }
        runSourceLoad(selection, tab, context, load->task, std::move(finished));
    });
}

void SourceSessionCoordinator::loadSelectedTabSourceIfNeeded(const SourceContext& context, std::function<void()> done)
{
    TabManager* tabManager = context.tabManager.data();
    const std::shared_ptr<TabContext> tab = tabManager ? tabManager->currentTab() : nullptr;
    if (!tab || !tab->sourceSelection() || tab->mediaSession() || tab->isLoading()) {
        if (done)
            done();
        return;
    }
    const QPointer<TabManager> weakManager = tabManager;
    const QUuid tabID = tab->id();
    startSourceLoad(*tab->sourceSelection(), tab, context, [weakManager, tabID, context, done = std::move(done)] {
        if (weakManager && weakManager->selectedTabID().value_or(QUuid()) == tabID && context.requestGridFocus)
            context.requestGridFocus();
        if (done)
            done();
    });
}

void SourceSessionCoordinator::applyAutomaticFileWatching(bool enabled, const Tabs& tabs, const Context& context)
{
    for (const auto& tab : tabs) {
        if (!tab || !tab->sourceContext() || !tab->sourceContext()->endpoint || !tab->mediaSession() ||
            tab->sourceContext()->endpoint->kind() != kestrum::MediaEndpointKind::filesystem)
            continue;
        if (enabled) {
            startSessionEventObservation(tab->mediaSession(), tab, context);
        } else {
            if (tab->sessionUpdatesTask())
                tab->sessionUpdatesTask()->cancel();
            tab->setSessionUpdatesTask(nullptr);
        }
    }
}

// Target tab and recent folders.

std::shared_ptr<TabContext> SourceSessionCoordinator::resolveTargetTab(bool inNewTab, TabManager& tabManager)
{
    const auto& tabs = tabManager.tabs();
    const bool reusesLoneEmptyTab =
        tabs.size() == 1 && !tabs.front()->sourceSelection() && !tabs.front()->mediaSession();
    if (inNewTab && !reusesLoneEmptyTab)
        tabManager.addTab();
    std::shared_ptr<TabContext> tab = tabManager.currentTab();
    if (!tab) {
        tabManager.addTab();
        tab = tabManager.currentTab();
    }
    return tab;
}

void SourceSessionCoordinator::recordRecentFolderIfLoaded(const MediaSourceSelection& selection, const TabContext& tab,
                                                          const SourceDependencies& dependencies)
{
    if (!tab.sourceSelection() || tab.sourceSelection()->id != selection.id)
        return;
    if (tab.connectionState().kind() != kestrum::MediaEndpointConnectionState::Kind::connected)
        return;
    const auto* folder = std::get_if<MediaSourceSelection::Filesystem>(&selection.source);
    if (!folder || !dependencies.persistenceStore || !dependencies.persistenceStore->recentCullFolders)
        return;
    const std::shared_ptr<const kestrum::ScopedURL> scoped = rescopedFolderURL(*folder);
    dependencies.persistenceStore->recentCullFolders->recordAccess(*scoped, folder->isRecursive);
}

} // namespace vantrel
