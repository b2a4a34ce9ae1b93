#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "app/browser/BrowserStore.h"
#include "app/browser/MetadataActionCoordinator.h"
#include "app/fullview/CropClipboardPayload.h"
#include "app/fullview/FullViewController.h"
#include "app/shell/AppPresentationState.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

namespace vantrel {

namespace {

bool cropTabAcceptsMetadataUpdates(const std::shared_ptr<TabContext>& tab)
{
    return tab && tab->sourceContext() && tab->sourceContext()->endpoint &&
           tab->sourceContext()->endpoint->capabilities().contains(kestrum::MediaEndpointCapabilities::updateMetadata);
}

} // namespace

bool AppState::canCopyCrop() const
{
    return fullViewController_->canCopyCrop(fullViewController_->focusedCullable(tabManager_->tabs()),
                                            commandTargets());
}

bool AppState::copyCrop(const std::optional<kestrum::SessionCullable>& item)
{
    return fullViewController_->copyCrop(item, fullViewController_->focusedCullable(tabManager_->tabs()),
                                         commandTargets());
}

bool AppState::canPasteCrop() const
{
    return fullViewController_->canPasteCrop(cropTabAcceptsMetadataUpdates(tabManager_->currentTab()),
                                             fullViewController_->focusedCullable(tabManager_->tabs()),
                                             commandTargets());
}

bool AppState::pasteCrop(const std::optional<std::vector<kestrum::SessionCullable>>& givenTargets,
                         const std::shared_ptr<TabContext>& givenTab)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const std::optional<CropClipboardPayload> crop = clipboard ? CropClipboardPayload::read(*clipboard) : std::nullopt;
    if (!crop)
        return false;
    const std::shared_ptr<TabContext> tab = givenTab ? givenTab : tabManager_->currentTab();
    if (!cropTabAcceptsMetadataUpdates(tab) || !tab->mediaSession())
        return false;
    std::vector<kestrum::SessionCullable> candidates;
    if (givenTargets && !givenTargets->empty()) {
        candidates = *givenTargets;
    } else if (fullViewController_->isPresented()) {
        if (auto focused = fullViewController_->focusedCullable(tabManager_->tabs()))
            candidates.push_back(std::move(*focused));
    } else {
        candidates = tab->browserStore().selectedSnapshotsCache();
    }
    std::erase_if(candidates,
                  [](const kestrum::SessionCullable& item) { return !FullViewController::canCarryCrop(item); });
    if (candidates.empty())
        return false;
    const std::shared_ptr<kestrum::MediaSession> session = tab->mediaSession();
    QPointer<AppState> weakState(this);
    // The paste runs as its own step on the GUI thread; nothing waits for it.
    QTimer::singleShot(0, this, [weakState, payload = *crop, candidates, tab, session] {
        if (weakState)
            weakState->fullViewController_->pasteCrop(payload, candidates, tab, session,
                                                      weakState->makeCropWriteCallbacks());
    });
    return true;
}

CropWriteCallbacks AppState::makeCropWriteCallbacks()
{
    QPointer<AppState> weakState(this);
    CropWriteCallbacks callbacks;
    callbacks.setSaving = [weakState](bool saving) {
        if (weakState)
            weakState->setSavingCrop(saving);
    };
    callbacks.refreshTab = refreshTabCallback();
    callbacks.reloadCropState = [weakState](const kestrum::CullableRef& ref, const std::shared_ptr<TabContext>& tab) {
        if (!weakState || !tab)
            return;
        FullViewController& fullView = *weakState->fullViewController_;
        if (!fullView.scope() || fullView.scope()->tabID != tab->id())
            return;
        const auto focused = fullView.focusedCullable(weakState->tabManager_->tabs());
        if (!focused || focused->cullable.ref.endpointID != ref.endpointID ||
            focused->cullable.ref.rawValue != ref.rawValue)
            return;
        fullView.loadCropState(*focused);
    };
    return callbacks;
}

bool AppState::canEditCropInFullView() const
{
    const bool canWrite = cropTabAcceptsMetadataUpdates(tabManager_->currentTab());
    return fullViewController_->canEditCrop(canWrite, fullViewController_->focusedCullable(tabManager_->tabs()));
}

void AppState::toggleCropEditing()
{
    const bool canEdit = canEditCropInFullView();
    const std::optional<kestrum::SessionCullable> focused = fullViewController_->focusedCullable(tabManager_->tabs());
    if (!fullViewController_->isPresented() || fullViewController_->isZenMode())
        return;
    if (fullViewController_->cropState().isActive) {
        QPointer<AppState> weakState(this);
        fullViewController_->finishCropEditing(
            focused, [weakState](const FullViewCropValue& crop, const kestrum::CullableRef& ref) {
                if (weakState)
                    weakState->commitCrop(crop, ref);
            });
        return;
    }
    if (!canEdit)
        return;
    QPointer<FullViewController> weakFullView(fullViewController_.get());
    guardIPTCNavigation([weakFullView] {
        if (weakFullView)
            weakFullView->beginCropEditing();
    });
}

void AppState::commitCrop(const FullViewCropValue& crop, const kestrum::CullableRef& ref)
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!tab || !tab->mediaSession())
        return;
    const std::shared_ptr<kestrum::MediaSession> session = tab->mediaSession();
    setSavingCrop(true);
    QPointer<AppState> weakState(this);
    QTimer::singleShot(0, this, [weakState, crop, session, ref, tab] {
        if (weakState)
            weakState->metadataActionCoordinator_->commitCrop(crop, session, ref, tab,
                                                              weakState->makeCropWriteCallbacks());
    });
}

void AppState::reloadFullViewCropState()
{
    FullViewController& fullView = *fullViewController_;
    if (!fullView.isPresented() || fullView.cropState().isActive)
        return;
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!tab || !fullView.scope() || fullView.scope()->tabID != tab->id())
        return;
    const std::optional<kestrum::SessionCullable> focused = fullView.focusedCullable(tabManager_->tabs());
    if (!focused)
        return;
    const std::optional<kestrum::SessionCullable> stillFocused = fullView.focusedCullable(tabManager_->tabs());
    if (!fullView.cropState().isActive && stillFocused && stillFocused->cullable.ref == focused->cullable.ref)
        fullView.loadCropState(*stillFocused);
}

void AppState::setSavingCrop(bool saving)
{
    fullViewController_->setSavingCrop(saving);
}

void AppState::presentDateRangeSelection()
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!tab || tab->browserStore().snapshot()->snapshots().empty())
        return;
    presentationState_->setDateRangeSelectionPresentation(
        AppPresentationState::DateRangeSelectionPresentation{QUuid::createUuid(), tab});
}

void AppState::presentQuickWorkflow(const std::optional<std::vector<kestrum::SessionCullable>>& snapshots,
                                    const std::shared_ptr<TabContext>& givenTab)
{
    const std::shared_ptr<TabContext> tab = givenTab ? givenTab : tabManager_->currentTab();
    if (!tab || !tab->sourceContext() || (snapshots && snapshots->empty()))
        return;
    presentationState_->setQuickWorkflowPresentation(
        AppPresentationState::QuickWorkflowPresentation{QUuid::createUuid(), snapshots, tab});
}

} // namespace vantrel
