#include "Kestrum/activity/MediaActivityAction.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "Kestrum/metadata/EXIFUpdate.h"
#include "Kestrum/renditions/ImageAssetPreference.h"
#include "Kestrum/session/MediaSession.h"
#include "Kestrum/xmp/XMPPayload.h"
#include "app/browser/MetadataActionCoordinator.h"
#include "app/common/BackgroundCall.h"
#include "app/shell/AppPresentationState.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"

#include <QPointer>

namespace vantrel {

namespace {

bool lockTabHasCapability(const std::shared_ptr<TabContext>& tab, kestrum::MediaEndpointCapabilities capability)
{
    return tab && tab->sourceContext() && tab->sourceContext()->endpoint &&
           tab->sourceContext()->endpoint->capabilities().contains(capability);
}

} // namespace

bool AppState::toggleLock()
{
    const std::shared_ptr<TabContext> tab = tabManager_->currentTab();
    if (!tab)
        return false;
    return cullingActionCoordinator_->toggleLock(CullingSelectionCoordinator::targets(makeCullingSelectionContext()),
                                                 tab, refreshTabCallback(), reportGridOperationErrorCallback());
}

void AppState::setLocked(bool locked, const std::vector<kestrum::SessionCullable>& snapshots,
                         const std::shared_ptr<TabContext>& tab)
{
    cullingActionCoordinator_->setLock(locked, snapshots, tab, refreshTabCallback(),
                                       reportGridOperationErrorCallback());
}

void AppState::reportGridOperationError(const QString& message)
{
    presentationState_->setGridOperationErrorMessage(message);
}

std::function<void(const QString&)> AppState::reportGridOperationErrorCallback()
{
    QPointer<AppState> weakState(this);
    return [weakState](const QString& message) {
        if (weakState)
            weakState->reportGridOperationError(message);
    };
}

void AppState::pasteIPTCPayload(const kestrum::XMPPayload& payload,
                                const std::vector<kestrum::SessionCullable>& snapshots,
                                const std::shared_ptr<TabContext>& tab)
{
    if (!lockTabHasCapability(tab, kestrum::MediaEndpointCapabilities::updateMetadata))
        return;
    const auto session = tab->mediaSession();
    if (!session || snapshots.empty())
        return;
    metadataActionCoordinator_->pasteIPTCPayload(snapshots, payload, session, refreshTabCallback(), tab);
}

void AppState::setCaptureDate(const QDateTime& date, const kestrum::SessionCullable& snapshot,
                              const std::shared_ptr<TabContext>& tab, std::function<void(bool)> answer)
{
    const auto session = tab ? tab->mediaSession() : nullptr;
    if (!session) {
        answer(false);
        return;
    }
    QPointer<AppState> weakState(this);
    runInBackground(
        this, {},
        [session, snapshot, date](std::stop_token stop) {
            // A fresh copy of the item, else the one the row showed.
            const kestrum::SessionCullable item = session->cullable(snapshot.cullable.ref).value_or(snapshot);
            if (!session->endpointCapabilities().contains(kestrum::MediaEndpointCapabilities::updateEXIF) ||
                item.cullable.isUserImmutable())
                return false;
            kestrum::EXIFPatch patch;
            patch.dateTimeOriginal = kestrum::PatchValue<QDateTime>::set(date);
            const kestrum::EXIFUpdate update{item.cullable.ref, kestrum::MediaAssetSelection::all(), patch};
            const kestrum::MediaEndpointOperationResult result = session->writeExif(
                {update}, kestrum::ImageAssetPreference::rawThenProcessed,
                kestrum::MediaActivityAction::of(kestrum::MediaActivityAction::Kind::updateEXIF), stop);
            return std::find(result.succeeded.begin(), result.succeeded.end(), item.cullable.ref) !=
                   result.succeeded.end();
        },
        [weakState, tab, session, answer](bool written) {
            if (!written || !weakState) {
                answer(written);
                return;
            }
            weakState->refreshTab(tab, session, [answer] { answer(true); });
        },
        [answer](std::exception_ptr) { answer(false); });
}

} // namespace vantrel
