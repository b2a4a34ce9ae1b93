#include "app/browser/MetadataActionCoordinator.h"

#include "Kestrum/activity/MediaActivityAction.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "Kestrum/endpoint/MetadataUpdate.h"
#include "Kestrum/metadata/EXIFOrientation.h"
#include "Kestrum/renditions/ImageAssetPreference.h"
#include "Kestrum/session/MediaSession.h"
#include "Kestrum/xmp/XMPCrop.h"
#include "Kestrum/xmp/XMPPayload.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"
#include "app/browser/BrowserStore.h"
#include "app/common/BackgroundCall.h"
#include "app/tabs/TabContext.h"

#include <QClipboard>
#include <QMimeData>

#include <nlohmann/json.hpp>

namespace vantrel {

MetadataActionCoordinator::~MetadataActionCoordinator() = default;

bool MetadataActionCoordinator::copyIPTCPayload(const std::vector<kestrum::SessionCullable>& targets,
                                                QClipboard& clipboard)
{
    if (targets.size() != 1 || !targets.front().details || !targets.front().details->metadata)
        return false;
    const nlohmann::json json = targets.front().details->metadata->payload;
    auto* data = new QMimeData;
    data->setData(iptcPayloadPasteboardType, QByteArray::fromStdString(json.dump()));
    clipboard.clear();
    clipboard.setMimeData(data);
    return true;
}

bool MetadataActionCoordinator::pasteIPTCFromPasteboard(const std::vector<kestrum::SessionCullable>& targets,
                                                        const std::shared_ptr<TabContext>& tab,
                                                        TabRefreshCallback refresh, const QClipboard& clipboard)
{
    if (!tab || targets.empty() || !tab->sourceContext() || !tab->sourceContext()->endpoint ||
        !tab->sourceContext()->endpoint->capabilities().contains(kestrum::MediaEndpointCapabilities::updateMetadata))
        return false;
    const auto session = tab->mediaSession();
    const QMimeData* data = clipboard.mimeData();
    if (!session || !data || !data->hasFormat(iptcPayloadPasteboardType))
        return false;
    kestrum::XMPPayload payload;
    try {
        payload = nlohmann::json::parse(data->data(iptcPayloadPasteboardType).toStdString()).get<kestrum::XMPPayload>();
    } catch (const std::exception&) {
        // Not a payload this version can read: nothing to paste.
        return false;
    }
    pasteIPTCPayload(targets, payload, session, std::move(refresh), tab);
    return true;
}

void MetadataActionCoordinator::pasteIPTCPayload(const std::vector<kestrum::SessionCullable>& items,
                                                 const kestrum::XMPPayload& payload,
                                                 const std::shared_ptr<kestrum::MediaSession>& session,
                                                 TabRefreshCallback refresh, const std::shared_ptr<TabContext>& tab)
{
    if (!session || !tab || items.empty())
        return;
    std::vector<kestrum::MetadataUpdate> updates;
    for (const kestrum::SessionCullable& item : items) {
        const kestrum::XMPPayload base =
            item.details && item.details->metadata ? item.details->metadata->payload : kestrum::XMPPayload{};
        kestrum::XMPPayload target = base;
        target.iptcCore = payload.iptcCore;
        target.iptcExtension = payload.iptcExtension;
        // Sidecars only: a paste never rewrites an image file.
        updates.push_back(kestrum::MetadataUpdate{item.cullable.ref,
                                                  kestrum::XMPPayloadPatch::difference(base, target, true),
                                                  kestrum::XMPWritePolicy::sidecarOnly, std::nullopt});
    }
    auto finish = [tab, session, refresh] {
        if (refresh)
            refresh(tab, session, {});
    };
    runInBackground(
        tab.get(), {},
        [session, updates](std::stop_token stop) {
            session->updateMetadata(updates, kestrum::ImageAssetPreference::rawThenProcessed,
                                    kestrum::MediaActivityAction::of(kestrum::MediaActivityAction::Kind::updateIPTC),
                                    stop);
        },
        finish, [finish](std::exception_ptr) { finish(); });
}

bool MetadataActionCoordinator::applyTemplate(const persistence::IPTCTemplateRecord&,
                                              const std::vector<kestrum::SessionCullable>&,
                                              const std::shared_ptr<TabContext>&, const CodeReplacementConfiguration&,
                                              TabRefreshCallback)
{
    return false;
}

void MetadataActionCoordinator::commitCrop(const FullViewCropValue& crop,
                                           const std::shared_ptr<kestrum::MediaSession>& session,
                                           const kestrum::CullableRef& ref, const std::shared_ptr<TabContext>& tab,
                                           CropWriteCallbacks callbacks)
{
    auto finish = [tab, session, ref, callbacks] {
        if (callbacks.setSaving)
            callbacks.setSaving(false);
        // The stored crop is read back once the tab shows the written item.
        auto reload = [callbacks, ref, tab] {
            if (callbacks.reloadCropState)
                callbacks.reloadCropState(ref, tab);
        };
        if (callbacks.refreshTab)
            callbacks.refreshTab(tab, session, reload);
        else
            reload();
    };
    if (!session || !tab) {
        finish();
        return;
    }
    // The crop is stored in the image's own orientation.
    kestrum::XMPCrop::OrientationGeometry orientation;
    for (const kestrum::SessionCullable& item : tab->browserStore().snapshot()->snapshots()) {
        if (item.cullable.ref != ref || !item.details || !item.details->exif || !item.details->exif->data.orientation)
            continue;
        orientation = {kestrum::isMirrored(*item.details->exif->data.orientation),
                       kestrum::clockwiseQuarterTurns(*item.details->exif->data.orientation)};
    }
    const kestrum::XMPCrop stored =
        kestrum::XMPCrop::initWithDisplayRect(crop.rect, orientation, crop.aspectRatio, crop.angle, 0);
    runInBackground(
        tab.get(), {},
        [session, stored, ref](std::stop_token stop) {
            session->setCrop(stored, {ref}, kestrum::ImageAssetPreference::rawThenProcessed,
                             kestrum::XMPWritePolicy::sidecarOnly, stop);
        },
        finish, [finish](std::exception_ptr) { finish(); });
}

} // namespace vantrel
