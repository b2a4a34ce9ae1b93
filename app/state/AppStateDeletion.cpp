#include "Kestrum/core/Preferences.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/model/MediaEndpointKind.h"
#include "app/browser/BrowserStore.h"
#include "app/state/AppState.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"

#include <QPointer>

namespace vantrel {

bool AppState::deleteTargets(std::optional<kestrum::MediaAssetKind> kind)
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!tab)
        return false;
    std::vector<kestrum::SessionCullable> targets = CullingSelectionCoordinator::targets(makeCullingSelectionContext());
    if (!kind)
        return performDeletion(targets, kestrum::MediaAssetSelection::all(), tab,
                               DeletionActionCoordinator::Scope::selectedItems);
    if (!tab->sourceContext() || !tab->sourceContext()->endpoint ||
        tab->sourceContext()->endpoint->kind() != kestrum::MediaEndpointKind::filesystem)
        return false;
    std::erase_if(targets, [kind](const kestrum::SessionCullable& target) {
        return std::none_of(target.cullable.assets.begin(), target.cullable.assets.end(),
                            [kind](const kestrum::MediaAsset& asset) { return asset.kind == *kind; });
    });
    return performDeletion(targets, kestrum::MediaAssetSelection::kind(*kind), tab,
                           DeletionActionCoordinator::Scope::selectedItems);
}

bool AppState::deleteAllRejected()
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!tab)
        return false;
    std::vector<kestrum::SessionCullable> rejected;
    for (const kestrum::SessionCullable& item : tab->browserStore().snapshot()->snapshots()) {
        if (item.details && item.details->metadata && item.details->metadata->payload.workflow.rating &&
            *item.details->metadata->payload.workflow.rating < 0)
            rejected.push_back(item);
    }
    return performDeletion(rejected, kestrum::MediaAssetSelection::all(), tab,
                           DeletionActionCoordinator::Scope::allRejected);
}

bool AppState::performDeletion(const std::vector<kestrum::SessionCullable>& snapshots,
                               const kestrum::MediaAssetSelection& selection, const std::shared_ptr<TabContext>& tab,
                               DeletionActionCoordinator::Scope scope)
{
    DeletionActionCoordinator::Context context = makeDeletionContext();
    std::optional<DeletionActionCoordinator::Request> request =
        deletionActionCoordinator_->makeRequest(snapshots, selection, tab, scope);
    if (!request)
        return false;
    QPointer<AppState> weakState(this);
    auto run = [weakState, request = *request, tab, context](bool confirmed) {
        if (!confirmed || !weakState)
            return;
        const auto session = tab->mediaSession();
        if (!session)
            return;
        std::vector<kestrum::CullableRef> refs;
        for (const kestrum::SessionCullable& snapshot : request.snapshots)
            refs.push_back(snapshot.cullable.ref);
        tab->clearItemOperationFailureMessages(refs);
        weakState->deletionActionCoordinator_->performDeletion(request, tab, refs, session, context,
                                                               weakState->alertPresenter_);
    };
    if (preferences_->boolValue(confirmBeforeDeletingKey, true))
        deletionActionCoordinator_->confirm(*request, *alertPresenter_, std::move(run));
    else
        run(true);
    return true;
}

DeletionActionCoordinator::Context AppState::makeDeletionContext()
{
    QPointer<AppState> weakState(this);
    DeletionActionCoordinator::Context context;
    context.applyCurrentSessionSnapshot = [weakState](const std::shared_ptr<kestrum::MediaSession>& session,
                                                      const std::shared_ptr<TabContext>& tab,
                                                      std::function<void()> completion) {
        if (!weakState) {
            if (completion)
                completion();
            return;
        }
        weakState->sourceSessionCoordinator_->applySessionProjection(
            tab, session, std::nullopt, weakState->scheduleVellosetPublishCallback(),
            weakState->reconcileFullViewScopeCallback(), std::move(completion));
    };
    context.reconcileFullViewScope = reconcileFullViewScopeCallback();
    context.refreshTab = refreshTabCallback();
    return context;
}

} // namespace vantrel
