#include "app/browser/BrowserSnapshot.h"
#include "app/browser/BrowserStore.h"
#include "app/fullview/FullViewController.h"
#include "app/rename/RenameActionCoordinator.h"
#include "app/shell/AppPresentationState.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/velloset/VellosetCoordinator.h"

#include "Kestrum/endpoint/MediaEndpointOperationResult.h"

#include <QPointer>

namespace vantrel {

void AppState::presentMediaTransfer(const std::vector<kestrum::SessionCullable>& items,
                                    const std::shared_ptr<TabContext>& tab)
{
    if (items.empty() || !tab || !tab->sourceContext())
        return;
    presentationState_->setMediaTransferPresentation(MediaTransferPresentation{QUuid::createUuid(), items, tab});
}

void AppState::presentRename(const std::vector<kestrum::SessionCullable>& items, const std::shared_ptr<TabContext>& tab)
{
    if (!renameActionCoordinator_->canRename(items, tab))
        return;
    presentationState_->setRenamePresentation(
        RenamePresentation{QUuid::createUuid(), items, tab, tab->browserStore().snapshot()->displayIndexByRef()});
}

RenameCallbacks AppState::makeRenameCallbacks()
{
    RenameCallbacks callbacks;
    callbacks.fullViewFollowUp = [this](const std::shared_ptr<TabContext>& tab) {
        if (!fullViewController_->isPresented())
            return RenameFullViewFollowUp::fullViewHidden;
        return tab && fullViewController_->scope() && fullViewController_->scope()->tabID == tab->id()
                   ? RenameFullViewFollowUp::fullViewShowsTab
                   : RenameFullViewFollowUp::fullViewShowsOtherTab;
    };
    callbacks.replaceFullViewRef = [this](const kestrum::CullableRef&, const kestrum::CullableRef&,
                                          const std::shared_ptr<TabContext>& tab) {
        // The full view follows the renamed item by reconciling its scope
        // with the tab until it can swap references itself.
        fullViewController_->reconcileScope(tab, tabManager_->tabs(), *this);
    };
    callbacks.reconcileFullView = [this](const std::shared_ptr<TabContext>& tab) {
        fullViewController_->reconcileScope(tab, tabManager_->tabs(), *this);
    };
    callbacks.scheduleVellosetPublish = [this](const std::shared_ptr<TabContext>& tab) {
        vellosetCoordinator_->schedulePublish(tab, persistenceStore_, false);
    };
    callbacks.reportError = [this](const QString& text) { presentationState_->setGridOperationErrorMessage(text); };
    return callbacks;
}

void AppState::renameItem(const kestrum::SessionCullable& item, const QString& newBaseName,
                          const std::shared_ptr<TabContext>& tab, std::function<void()> done)
{
    auto finish = [done] {
        if (done)
            done();
    };
    const auto request = renameActionCoordinator_->makeRenameRequest(item, newBaseName);
    if (!request || !tab) {
        finish();
        return;
    }
    tab->setIsRenaming(true);
    renameActionCoordinator_->rename({*request}, tab, makeRenameCallbacks(),
                                     [tab, finish](std::optional<kestrum::MediaEndpointOperationResult>) {
                                         tab->setIsRenaming(false);
                                         tab->setRenameProgress(std::nullopt);
                                         finish();
                                     });
}

} // namespace vantrel
