#include "app/state/AppState.h"

#include "app/shell/WorkspacePreferences.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"

#include <QPointer>
#include <QTimer>

namespace vantrel {

SourceSessionCoordinator::Context AppState::makeSessionContext()
{
    SourceSessionCoordinator::Context context;
    context.automaticFileWatchingEnabled = workspacePreferences_->automaticFileWatchingEnabled();
    context.scheduleVellosetPublish = scheduleVellosetPublishCallback();
    context.reconcilePresentedFullView = reconcileFullViewScopeCallback();
    context.preferences = preferences_;
    return context;
}

SourceSessionCoordinator::SourceContext AppState::makeSourceContext()
{
    QPointer<AppState> weakState(this);
    SourceSessionCoordinator::SourceContext context;
    context.tabManager = tabManager_.get();
    context.sourceSidebarState = sourceSidebarState_;
    context.dependencies.persistenceStore = persistenceStore_;
    context.dependencies.metadataOverlayStore = metadataOverlayStore_;
    context.dependencies.activityLog = mediaActivityLog_;
    context.dependencies.preferences = preferences_;
    context.sessionContext = makeSessionContext();
    context.confirmSourceReplacement = [weakState](const std::shared_ptr<TabContext>& tab,
                                                   std::function<void(bool)> answer) {
        if (!weakState) {
            answer(false);
            return;
        }
        weakState->confirmDiscardingPendingBinAssignments(Tabs{tab}, tr("Discard and Open"), std::move(answer));
    };
    context.requestSourceOpening = [weakState](const MediaSourceSelection& selection, bool inNewTab,
                                               const std::optional<QUrl>& fileURL, std::function<void()> done) {
        if (!weakState) {
            if (done)
                done();
            return;
        }
        weakState->requestSourceOpening(selection, inNewTab, fileURL, std::move(done));
    };
    context.requestGridFocus = [weakState] {
        if (weakState)
            weakState->requestGridFocus(false);
    };
    return context;
}

void AppState::requestSourceOpening(const MediaSourceSelection& selection, bool inNewTab,
                                    const std::optional<QUrl>& fileURL, std::function<void()> completion)
{
    const bool hasUnsavedEdits = iptcHasUnsavedChanges_ && iptcHasUnsavedChanges_();
    if (!hasUnsavedEdits) {
        openSource(selection, inNewTab, fileURL, std::move(completion));
        return;
    }
    // The opening waits for the IPTC editor: it runs in a task of its own
    // once the editor lets navigation go on, never when the user cancels.
    QPointer<AppState> weakState(this);
    auto deferredOpening = [weakState, selection, inNewTab, fileURL] {
        QTimer::singleShot(0, weakState.data(), [weakState, selection, inNewTab, fileURL] {
            if (weakState)
                weakState->openSource(selection, inNewTab, fileURL);
        });
    };
    if (iptcNavigationHandler_) {
        const NavigationHandler handler = iptcNavigationHandler_;
        handler(std::move(deferredOpening));
    } else {
        deferredOpening();
    }
    if (completion)
        completion();
}

void AppState::applyAutomaticFileWatchingToOpenTabs()
{
    const SourceSessionCoordinator::Context context = makeSessionContext();
    sourceSessionCoordinator_->applyAutomaticFileWatching(context.automaticFileWatchingEnabled, tabManager_->tabs(),
                                                          context);
}

} // namespace vantrel
