#include "app/state/AppState.h"

#include "app/fullview/FullViewController.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"

#include <QPointer>

namespace vantrel {

CullingSelectionCoordinator::Context AppState::makeCullingSelectionContext() const
{
    CullingSelectionCoordinator::Context context;
    context.isFullViewPresented = fullViewController_->isPresented();
    context.tab = tabManager_->currentTab();
    if (context.isFullViewPresented)
        context.fullViewFocusedSnapshot = fullViewController_->focusedCullable(tabManager_->tabs());
    return context;
}

void AppState::guardIPTCNavigation(std::function<void()> proceed)
{
    if (iptcNavigationHandler_) {
        // The editor runs the move once unsaved edits are dealt with, or
        // never when the user cancels.
        const NavigationHandler handler = iptcNavigationHandler_;
        handler(std::move(proceed));
        return;
    }
    proceed();
}

void AppState::navigateFullView(int offset, bool skipsSameItem)
{
    QPointer<AppState> weakState(this);
    guardIPTCNavigation([weakState, offset, skipsSameItem] {
        // The tab is read when the move runs, not when it was asked for.
        std::shared_ptr<TabContext> tab = weakState ? weakState->tabManager_->currentTab() : nullptr;
        if (!weakState)
            return;
        weakState->fullViewController_->navigate(offset, skipsSameItem, tab);
    });
}

void AppState::dismissFullView()
{
    fullViewController_->dismiss(tabManager_->tabs(), *this);
}

void AppState::performFullViewMove(std::function<void()> move)
{
    QPointer<AppState> weakState(this);
    guardIPTCNavigation([weakState, move = std::move(move)] {
        if (move)
            move();
        if (!weakState)
            return;
        const std::shared_ptr<TabContext> tab = weakState->tabManager_->currentTab();
        if (!tab)
            return;
        const std::optional<FullViewScope>& scope = weakState->fullViewController_->scope();
        if (!scope || scope->tabID != tab->id())
            return;
        tab->setFullViewRepresentationID(scope->focusedPresentationID);
    });
}

bool AppState::toggleFullViewImageSource()
{
    const auto focused = fullViewController_->focusedCullable(tabManager_->tabs());
    return fullViewController_->toggleImageSource(focused, tabManager_->currentTab());
}

void AppState::toggleFullViewStack(const QString& stackID, const std::shared_ptr<TabContext>& tab)
{
    fullViewController_->toggleStack(stackID, tab, tabManager_->tabs(), *this);
}

} // namespace vantrel
