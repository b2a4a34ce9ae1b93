#include "app/state/AppState.h"

#include "app/bins/BinActionCoordinator.h"
#include "app/browser/BrowserStore.h"
#include "app/fullview/FullViewController.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/velloset/VellosetCoordinator.h"

#include <QPointer>

namespace vantrel {

void AppState::performCullingCommandOnSelection(const CullingActionCommand& command,
                                                const std::optional<kestrum::SessionCullable>& explicitTarget)
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!tab)
        return;
    const bool isPresented = fullViewController_->isPresented();
    if (!isPresented && tab->isVisualSimilarityGroupingPending())
        return;
    if (!isPresented) {
        sendCullingCommand(command, tab, tab->browserStore().selectedSnapshotsCache(), true);
        return;
    }
    const auto focused = fullViewController_->focusedCullable(tabManager_->tabs());
    if (!focused)
        return;
    const auto target = explicitTarget ? explicitTarget : fullViewController_->focusedCullable(tabManager_->tabs());
    if (!target)
        return;
    // A command on another item than the focused one (a comparison pane)
    // never advances.
    const bool autoAdvance = target->cullable.ref == focused->cullable.ref;
    sendCullingCommand(command, tab, {*target}, autoAdvance);
}

void AppState::performCullingCommandOnSnapshots(const CullingActionCommand& command,
                                                const std::vector<kestrum::SessionCullable>& snapshots,
                                                const std::shared_ptr<TabContext>& tab)
{
    if (!tab || tab->isVisualSimilarityGroupingPending())
        return;
    sendCullingCommand(command, tab, snapshots, true);
}

void AppState::sendCullingCommand(const CullingActionCommand& command, const std::shared_ptr<TabContext>& tab,
                                  std::vector<kestrum::SessionCullable> snapshots, bool autoAdvance)
{
    CullingActionCoordinator::CommandContext context;
    context.tab = tab;
    context.snapshots = std::move(snapshots);
    context.autoAdvance = autoAdvance;
    context.fullView = makeFullViewContext();
    context.scheduleVellosetPublish = scheduleVellosetPublishCallback();
    context.refreshTab = refreshTabCallback();
    context.routeImmediateBinTransitions = routeImmediateBinTransitionsCallback();
    context.preferences = preferences_;
    context.reportFailure = reportGridOperationErrorCallback();
    cullingActionCoordinator_->performCullingCommand(command, std::move(context));
}

void AppState::refreshTab(const std::shared_ptr<TabContext>& tab, const std::shared_ptr<kestrum::MediaSession>& session,
                          std::function<void()> completion)
{
    sourceSessionCoordinator_->applySessionProjection(tab, session, std::nullopt, scheduleVellosetPublishCallback(),
                                                      reconcileFullViewScopeCallback(), std::move(completion));
}

void AppState::reconcileFullViewScope(const std::shared_ptr<TabContext>& tab)
{
    if (!tab || !fullViewController_->isPresented())
        return;
    const std::optional<FullViewScope>& scope = fullViewController_->scope();
    if (!scope || scope->tabID != tab->id())
        return;
    fullViewController_->reconcileScope(tab, tabManager_->tabs(), *this);
}

CullingActionCoordinator::FullViewContext AppState::makeFullViewContext()
{
    QPointer<AppState> weakState(this);
    CullingActionCoordinator::FullViewContext context;
    context.isPresented = [weakState] { return weakState && weakState->fullViewController_->isPresented(); };
    context.focusedRef = [weakState]() -> std::optional<kestrum::CullableRef> {
        if (!weakState)
            return std::nullopt;
        const auto focused = weakState->fullViewController_->focusedCullable(weakState->tabManager_->tabs());
        if (!focused)
            return std::nullopt;
        return focused->cullable.ref;
    };
    context.moveToNextItem = [weakState] {
        if (weakState)
            weakState->navigateFullView(1, true);
    };
    return context;
}

TabCallback AppState::scheduleVellosetPublishCallback()
{
    QPointer<AppState> weakState(this);
    return [weakState](const std::shared_ptr<TabContext>& tab) {
        if (!weakState)
            return;
        // The store as it is now: none before the database is open.
        weakState->vellosetCoordinator_->schedulePublish(tab, weakState->persistenceStore_, false);
    };
}

BinTransitionCallback AppState::routeImmediateBinTransitionsCallback()
{
    QPointer<AppState> weakState(this);
    return [weakState](const std::vector<kestrum::SessionCullable>& before,
                       const std::vector<kestrum::SessionCullable>& after, const std::shared_ptr<TabContext>& tab) {
        if (!weakState)
            return;
        const BinActionContext context = weakState->makeBinActionContext();
        weakState->binActionCoordinator_->routeImmediateBinTransitions(before, after, tab, context);
    };
}

TabRefreshCallback AppState::refreshTabCallback()
{
    QPointer<AppState> weakState(this);
    return [weakState](const std::shared_ptr<TabContext>& tab, const std::shared_ptr<kestrum::MediaSession>& session,
                       std::function<void()> completion) {
        if (!weakState) {
            if (completion)
                completion();
            return;
        }
        weakState->refreshTab(tab, session, std::move(completion));
    };
}

TabCallback AppState::reconcileFullViewScopeCallback()
{
    QPointer<AppState> weakState(this);
    return [weakState](const std::shared_ptr<TabContext>& tab) {
        if (weakState)
            weakState->reconcileFullViewScope(tab);
    };
}

} // namespace vantrel
