#include "app/fullview/FullViewContextMenu.h"

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/metadata/EXIFPatch.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/renditions/ImageAssetPreference.h"
#include "Kestrum/session/MediaSession.h"
#include "app/common/BackgroundCall.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"

#include <QHash>
#include <QLoggingCategory>

#include <algorithm>

namespace vantrel {

namespace {

Q_LOGGING_CATEGORY(fullViewRotationLog, "com.brenvik.Vantrel.FullViewContextMenu")

bool takesEXIFCorrections(const std::shared_ptr<TabContext>& tab)
{
    return tab && tab->sourceContext() && tab->sourceContext()->endpoint &&
           tab->sourceContext()->endpoint->capabilities().contains(kestrum::MediaEndpointCapabilities::updateEXIF);
}

// The orientation the item stands in now: a rotation still on its way
// counts, else the one its EXIF data gives.
kestrum::EXIFOrientation currentOrientation(const kestrum::SessionCullable& item, const TabContext& tab)
{
    const auto pending = tab.pendingRotations().constFind(item.cullable.ref);
    if (pending != tab.pendingRotations().constEnd())
        return pending->target;
    const auto& details = item.details;
    if (details && details->exif && details->exif->data.orientation)
        return *details->exif->data.orientation;
    return kestrum::EXIFOrientation::normal;
}

// The result's word on `ref`: a success only when it is listed as such.
bool succeededFor(const kestrum::MediaEndpointOperationResult& result, const kestrum::CullableRef& ref)
{
    return std::ranges::find(result.succeeded, ref) != result.succeeded.end();
}

QString failureText(const kestrum::MediaEndpointOperationResult& result, const kestrum::CullableRef& ref)
{
    for (const kestrum::MediaEndpointOperationFailure& failure : result.failed) {
        if (failure.ref == ref)
            return failure.reason.message();
    }
    return QCoreApplication::translate("FullViewContextMenu", "The change could not be saved.");
}

} // namespace

bool FullViewContextMenu::isVideoOnly(const kestrum::SessionCullable& item)
{
    bool hasVideo = false;
    for (const kestrum::MediaAsset& asset : item.cullable.assets) {
        if (asset.kind == kestrum::MediaAssetKind::raw || asset.kind == kestrum::MediaAssetKind::processed)
            return false;
        hasVideo = hasVideo || asset.kind == kestrum::MediaAssetKind::video;
    }
    return hasVideo;
}

bool FullViewContextMenu::canRotate(const kestrum::SessionCullable& item, const std::shared_ptr<TabContext>& tab)
{
    if (!tab || !tab->sourceContext() || !tab->sourceContext()->endpoint)
        return false;
    if (tab->sourceContext()->endpoint->kind() == kestrum::MediaEndpointKind::applePhotos)
        return false;
    if (isVideoOnly(item))
        return true;
    return takesEXIFCorrections(tab);
}

void FullViewContextMenu::rotateItem(const kestrum::SessionCullable& item, RotationDirection direction, AppState& state,
                                     const std::shared_ptr<TabContext>& tab)
{
    if (!canRotate(item, tab))
        return;
    // Videos are turned in the full view's player, which this build does
    // not have yet.
    if (isVideoOnly(item))
        return;
    if (takesEXIFCorrections(tab))
        rotateByEXIF(item, direction, tab, state.refreshTabCallback());
}

void FullViewContextMenu::rotateByEXIF(const kestrum::SessionCullable& item, RotationDirection direction,
                                       const std::shared_ptr<TabContext>& tab, TabRefreshCallback refreshTab)
{
    if (!takesEXIFCorrections(tab) || !tab->mediaSession())
        return;
    const std::shared_ptr<kestrum::MediaSession> session = tab->mediaSession();
    const kestrum::SessionCullable current = tab->sourceSnapshotForRef(item.cullable.ref).value_or(item);
    const kestrum::CullableRef ref = current.cullable.ref;
    const kestrum::EXIFOrientation target =
        kestrum::rotated(currentOrientation(current, *tab), direction == RotationDirection::clockwise);
    tab->setPendingRotation(target, ref);

    kestrum::EXIFPatch patch;
    patch.orientation = kestrum::EXIFPatchValue<kestrum::EXIFOrientation>::set(target);
    const std::weak_ptr<TabContext> weakTab = tab;
    auto fail = [weakTab, target, ref](const QString& message) {
        qCWarning(fullViewRotationLog) << "rotation not saved:" << ref.rawValue << message;
        const std::shared_ptr<TabContext> tab = weakTab.lock();
        if (!tab)
            return;
        tab->discardPendingRotation(target, ref);
        tab->recordItemOperationFailures({{ref.rawValue, message}});
    };
    runInBackground(
        tab.get(), {},
        [session, patch, ref](std::stop_token stop) {
            return session->updateEXIFPatch(patch, {ref}, kestrum::MediaAssetSelection::all(),
                                            kestrum::ImageAssetPreference::rawThenProcessed, stop);
        },
        [weakTab, session, target, ref, fail,
         refreshTab = std::move(refreshTab)](const kestrum::MediaEndpointOperationResult& result) {
            const std::shared_ptr<TabContext> tab = weakTab.lock();
            if (!tab)
                return;
            if (!succeededFor(result, ref)) {
                fail(failureText(result, ref));
                return;
            }
            tab->markPendingRotationPersisted(target, ref);
            if (refreshTab && tab->mediaSession() == session)
                refreshTab(tab, session, {});
        },
        [fail](std::exception_ptr error) {
            QString message = QCoreApplication::translate("FullViewContextMenu", "The change could not be saved.");
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& exception) {
                message = QString::fromUtf8(exception.what());
            } catch (...) {
            }
            fail(message);
        });
}

} // namespace vantrel
