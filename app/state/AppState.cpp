#include "app/state/AppState.h"

#include "Kestrum/activity/MediaActivityLog.h"
#include "Kestrum/core/Preferences.h"
#include "Kestrum/operations/MediaOperationRunner.h"
#include "Kestrum/operations/MediaOperationScheduler.h"
#include "app/activity/ActivityLogViewModel.h"
#include "app/bins/BinActionCoordinator.h"
#include "app/browser/BrowserStore.h"
#include "app/browser/MetadataActionCoordinator.h"
#include "app/browser/ReverseGeocodingService.h"
#include "app/browser/StackActionCoordinator.h"
#include "app/common/MessageBoxAlertPresenter.h"
#include "app/culling/DeletionActionCoordinator.h"
#include "app/culling/ExternalEditorService.h"
#include "app/fullview/FullViewController.h"
#include "app/grid/MediaGridThumbnailCache.h"
#include "app/ingest/IngestCoordinator.h"
#include "app/iptc/IPTCUndoCoordinator.h"
#include "app/keybindings/KeybindingSettings.h"
#include "app/rename/CodeReplacementStore.h"
#include "app/rename/RenameActionCoordinator.h"
#include "app/shell/AppPresentationState.h"
#include "app/shell/MainWindowActivation.h"
#include "app/shell/WorkspacePreferences.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/transfer/CullableTransferCoordinator.h"
#include "app/velloset/VellosetCoordinator.h"
#include "app/workflow/WorkflowCoordinator.h"

#include <QPointer>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace vantrel {

template <typename T> static std::shared_ptr<T> orMake(std::shared_ptr<T> given)
{
    return given ? std::move(given) : std::make_shared<T>();
}

AppState::AppState(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      preferences_(dependencies.preferences
                       ? std::move(dependencies.preferences)
                       : std::make_shared<kestrum::Preferences>(kestrum::Preferences::defaultFilePath())),
      alertPresenter_(dependencies.alertPresenter ? std::move(dependencies.alertPresenter)
                                                  : std::make_shared<MessageBoxAlertPresenter>()),
      bringMainWindowToFront_(dependencies.bringMainWindowToFront
                                  ? std::move(dependencies.bringMainWindowToFront)
                                  : std::function<bool()>(&vantrel::bringMainWindowToFront)),
      openDatabase_(std::move(dependencies.openDatabase)), syncBackend_(std::move(dependencies.syncBackend)),
      // 1. One empty tab, selected.
      tabManager_(std::make_unique<TabManager>(preferences_)),
      // 3. The coordinators.
      vellosetCoordinator_(orMake(std::move(dependencies.vellosetCoordinator))),
      binActionCoordinator_(orMake(std::move(dependencies.binActionCoordinator))),
      cullingActionCoordinator_(orMake(std::move(dependencies.cullingActionCoordinator))),
      cullingSelectionCoordinator_(orMake(std::move(dependencies.cullingSelectionCoordinator))),
      deletionActionCoordinator_(orMake(std::move(dependencies.deletionActionCoordinator))),
      metadataActionCoordinator_(orMake(std::move(dependencies.metadataActionCoordinator))),
      renameActionCoordinator_(dependencies.renameActionCoordinator
                                   ? std::move(dependencies.renameActionCoordinator)
                                   : std::make_shared<RenameActionCoordinator>(preferences_)),
      sourceSessionCoordinator_(orMake(std::move(dependencies.sourceSessionCoordinator))),
      stackActionCoordinator_(dependencies.stackActionCoordinator
                                  ? std::move(dependencies.stackActionCoordinator)
                                  : std::make_shared<StackActionCoordinator>(preferences_)),
      // 4. Interface models.
      presentationState_(std::make_unique<AppPresentationState>()),
      sourceSidebarState_(orMake(std::move(dependencies.sourceSidebarState))),
      workspacePreferences_(std::make_unique<WorkspacePreferences>(preferences_)),
      keybindings_(orMake(std::move(dependencies.keybindings))),
      // 5. External editors: empty, then the saved ones.
      externalEditorService_(std::make_unique<ExternalEditorService>(preferences_)),
      // 6. Code replacements over the preferences.
      codeReplacementStore_(dependencies.codeReplacementStore ? std::move(dependencies.codeReplacementStore)
                                                              : std::make_shared<CodeReplacementStore>(preferences_)),
      // 8. The full view and IPTC undo.
      fullViewController_(orMake(std::move(dependencies.fullViewController))),
      iptcUndoCoordinator_(std::make_unique<IPTCUndoCoordinator>()),
      // 10-13. One activity log shared by every scheduler the state creates.
      mediaActivityLog_(std::make_shared<kestrum::MediaActivityLog>(activityLogCapacity)),
      activityLogViewModel_(std::make_unique<ActivityLogViewModel>(mediaActivityLog_)),
      cullableTransferCoordinator_(std::make_unique<CullableTransferCoordinator>(
          std::make_shared<kestrum::MediaOperationScheduler>(kestrum::MediaOperationRunner::schedulerExecute(),
                                                             mediaActivityLog_),
          alertPresenter_, preferences_)),
      ingestCoordinator_(std::make_unique<IngestCoordinator>(mediaActivityLog_)),
      workflowCoordinator_(dependencies.workflowCoordinator ? std::move(dependencies.workflowCoordinator)
                                                            : std::make_shared<WorkflowCoordinator>(mediaActivityLog_)),
      binRoutingCoordinator_(dependencies.binRoutingCoordinator
                                 ? std::move(dependencies.binRoutingCoordinator)
                                 : std::make_shared<WorkflowCoordinator>(mediaActivityLog_))
{
    volumeMonitor_ = std::move(dependencies.volumeMonitor);
    externalEditorService_->load();
    thumbnailCache_ = std::make_shared<MediaGridThumbnailCache>(
        MediaGridThumbnailCache::totalCostLimitFromPreferences(*preferences_));
    // 7 and 9. Flags, the persisted ones read once.
    isGridZenMode_ = storedBool(gridZenModeKey);
    binsEnabled_ = storedBool(binsEnabledKey);
    // 14. Closing a tab asks before its pending bin assignments are lost.
    QPointer<AppState> weakState(this);
    tabManager_->setShouldCloseTab(
        [weakState](const std::shared_ptr<TabContext>& tab, std::function<void(bool)> answer) {
            if (!weakState) {
                answer(true);
                return;
            }
            weakState->confirmDiscardingPendingBinAssignments(Tabs{tab}, tr("Discard and Close"), std::move(answer));
        });
}

AppState::~AppState()
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (bootstrapStop_)
        bootstrapStop_->request_stop();
}

// Observable properties.

void AppState::setPersistenceStore(std::optional<persistence::VantrelStore> store)
{
    persistenceStore_ = std::move(store);
    emit persistenceStoreChanged();
}

void AppState::setMetadataOverlayStore(std::shared_ptr<persistence::MetadataOverlayStore> store)
{
    metadataOverlayStore_ = std::move(store);
    emit metadataOverlayStoreChanged();
}

void AppState::setReverseGeocodingService(std::shared_ptr<ReverseGeocodingService> service)
{
    reverseGeocodingService_ = std::move(service);
    emit reverseGeocodingServiceChanged();
}

void AppState::setPersistenceErrorMessage(std::optional<QString> message)
{
    if (message == persistenceErrorMessage_)
        return;
    persistenceErrorMessage_ = std::move(message);
    emit persistenceErrorMessageChanged();
}

void AppState::setIsLoupeModeEnabled(bool enabled)
{
    if (enabled == isLoupeModeEnabled_)
        return;
    isLoupeModeEnabled_ = enabled;
    emit isLoupeModeEnabledChanged();
}

void AppState::setIsGridZenMode(bool enabled)
{
    const bool changed = enabled != isGridZenMode_;
    isGridZenMode_ = enabled;
    preferences_->setValue(gridZenModeKey, enabled);
    if (changed)
        emit isGridZenModeChanged();
}

void AppState::setGridFocusRequestID(qint64 requestID)
{
    if (requestID == gridFocusRequestID_)
        return;
    gridFocusRequestID_ = requestID;
    emit gridFocusRequestIDChanged();
}

void AppState::setCentersGridSelectionOnFocus(bool centers)
{
    if (centers == centersGridSelectionOnFocus_)
        return;
    centersGridSelectionOnFocus_ = centers;
    emit centersGridSelectionOnFocusChanged();
}

void AppState::setIPTCFocusRequest(std::optional<IPTCFocusRequest> request)
{
    if (request == iptcFocusRequest_)
        return;
    iptcFocusRequest_ = std::move(request);
    emit iptcFocusRequestChanged();
}

void AppState::setIPTCApplyHandler(ApplyHandler handler)
{
    iptcApplyHandler_ = std::move(handler);
    emit iptcApplyHandlerChanged();
}

void AppState::setFullViewIPTCApplyHandler(ApplyHandler handler)
{
    fullViewIPTCApplyHandler_ = std::move(handler);
    emit fullViewIPTCApplyHandlerChanged();
}

void AppState::setIPTCSaveAndMoveHandler(SaveAndMoveHandler handler)
{
    iptcSaveAndMoveHandler_ = std::move(handler);
    emit iptcSaveAndMoveHandlerChanged();
}

void AppState::setIPTCHasUnsavedChanges(ApplyHandler handler)
{
    iptcHasUnsavedChanges_ = std::move(handler);
    emit iptcHasUnsavedChangesChanged();
}

void AppState::setIPTCNavigationHandler(NavigationHandler handler)
{
    iptcNavigationHandler_ = std::move(handler);
    emit iptcNavigationHandlerChanged();
}

// A width notifies when it is less or greater than the old one, or when
// either is NaN.
static bool widthDiffers(double oldWidth, double newWidth)
{
    return std::isnan(oldWidth) || std::isnan(newWidth) || oldWidth < newWidth || oldWidth > newWidth;
}

void AppState::setWindowWidth(double width)
{
    const bool changed = widthDiffers(windowWidth_, width);
    windowWidth_ = width;
    if (changed)
        emit windowWidthChanged();
}

void AppState::setMainToolbarLeftWidth(double width)
{
    const bool changed = widthDiffers(mainToolbarLeftWidth_, width);
    mainToolbarLeftWidth_ = width;
    if (changed)
        emit mainToolbarLeftWidthChanged();
}

void AppState::setMainToolbarRightWidthWithoutGridSize(double width)
{
    const bool changed = widthDiffers(mainToolbarRightWidthWithoutGridSize_, width);
    mainToolbarRightWidthWithoutGridSize_ = width;
    if (changed)
        emit mainToolbarRightWidthWithoutGridSizeChanged();
}

void AppState::assignBinsEnabled(bool enabled)
{
    const bool changed = enabled != binsEnabled_;
    binsEnabled_ = enabled;
    preferences_->setValue(binsEnabledKey, enabled);
    if (changed)
        emit binsEnabledChanged();
}

bool AppState::storedBool(const QString& key) const
{
    return preferences_->coercedBoolValue(key, false);
}

void AppState::requestGridFocus(bool centersSelection)
{
    setCentersGridSelectionOnFocus(centersSelection);
    ++gridFocusRequestID_;
    emit gridFocusRequestIDChanged();
}

void AppState::acknowledgeGridFocusRequest(qint64 requestID)
{
    if (requestID != gridFocusRequestID_)
        return;
    setCentersGridSelectionOnFocus(false);
}

} // namespace vantrel
