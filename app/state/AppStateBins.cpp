#include "app/state/AppState.h"

#include "app/common/AlertPresenter.h"
#include "app/shell/AppPresentationState.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/workflow/WorkflowCoordinator.h"
#include "persistence/stores/BinPresetStore.h"

#include "Kestrum/core/Error.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vantrel {

namespace {
Q_LOGGING_CATEGORY(lcBinCommands, "com.brenvik.Vantrel.BinCommands")
}

void AppState::confirmDiscardingPendingBinAssignments(const std::optional<Tabs>& tabs, const QString& confirmTitle,
                                                      std::function<void(bool)> answer)
{
    const Tabs considered = tabs ? *tabs : tabManager_->tabs();
    Tabs affected;
    qint64 count = 0;
    for (const auto& tab : considered) {
        if (!tab || tab->pendingBinAssignments().isEmpty())
            continue;
        affected.push_back(tab);
        count += tab->pendingBinAssignments().size();
    }
    if (affected.empty()) {
        answer(true);
        return;
    }
    AlertRequest request;
    request.style = AlertRequest::Style::warning;
    request.message = count == 1 ? tr("1 pending Bin assignment") : tr("%1 pending Bin assignments").arg(count);
    request.informativeText = affected.size() == 1
                                  ? tr("Review or discard the pending transfers before continuing.")
                                  : tr("Pending transfers in %1 tabs will be discarded.").arg(affected.size());
    request.buttons = {tr("Review Transfers"), confirmTitle, tr("Cancel")};
    QPointer<AppState> weakState(this);
    alertPresenter_->present(request, [weakState, affected, answer = std::move(answer)](int button) {
        if (!weakState) {
            answer(false);
            return;
        }
        switch (button) {
        case 0:
            weakState->tabManager_->setSelectedTabID(affected.front()->id());
            weakState->requestBinTransferReview();
            weakState->bringMainWindowToFront_();
            answer(false);
            return;
        case 1:
            for (const auto& tab : affected) {
                tab->setPendingBinAssignments({});
                tab->incrementPendingBinAssignmentVersion();
            }
            answer(true);
            return;
        default:
            answer(false);
            return;
        }
    });
}

void AppState::setBinsEnabled(bool enabled)
{
    if (enabled == binsEnabled_)
        return;
    if (enabled) {
        assignBinsEnabled(true);
        return;
    }
    // Bins cannot be turned off while items are being routed.
    if (binRoutingCoordinator_->isRunning())
        return;
    QPointer<AppState> weakState(this);
    confirmDiscardingPendingBinAssignments(std::nullopt, tr("Discard and Disable Bins"), [weakState](bool confirmed) {
        if (confirmed && weakState)
            weakState->assignBinsEnabled(false);
    });
}

void AppState::switchBinPreset(const QUuid& presetID)
{
    std::optional<persistence::BinPresetRecord> active;
    if (persistenceStore_)
        active = persistenceStore_->binPresets->activePreset();
    QPointer<AppState> weakState(this);
    auto activate = [weakState, presetID] {
        if (!weakState || !weakState->persistenceStore_)
            return;
        try {
            weakState->persistenceStore_->binPresets->activatePreset(presetID);
        } catch (const kestrum::Error& error) {
            // The store keeps every flag as it was; the menu shows the
            // active preset it still has.
            qCWarning(lcBinCommands, "Switching the active bin preset failed: %s", qUtf8Printable(error.message()));
        }
    };
    if (active && active->id == presetID) {
        activate();
        return;
    }
    confirmDiscardingPendingBinAssignments(std::nullopt, tr("Discard and Switch Preset"), [activate](bool confirmed) {
        if (confirmed)
            activate();
    });
}

void AppState::requestBinTransferReview()
{
    if (binsEnabled_)
        presentationState_->requestBinTransferReview();
}

BinActionContext AppState::makeBinActionContext()
{
    QPointer<AppState> weakState(this);
    BinActionContext context;
    context.binsEnabled = [weakState] { return weakState && weakState->binsEnabled(); };
    context.store = persistenceStore_;
    context.tabManager = tabManager_.get();
    context.reportFailure = [weakState](const QString& message) {
        if (weakState)
            weakState->presentationState_->setGridOperationErrorMessage(message);
    };
    return context;
}

} // namespace vantrel
