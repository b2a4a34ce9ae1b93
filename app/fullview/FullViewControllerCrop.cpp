#include "Kestrum/activity/MediaActivityAction.h"
#include "Kestrum/metadata/EXIFOrientation.h"
#include "Kestrum/model/XMPWritePolicy.h"
#include "Kestrum/renditions/ImageAssetPreference.h"
#include "Kestrum/session/MediaSession.h"
#include "Kestrum/xmp/XMPCrop.h"
#include "app/common/BackgroundCall.h"
#include "app/fullview/CropClipboardPayload.h"
#include "app/fullview/FullViewController.h"
#include "app/tabs/TabContext.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vantrel {

namespace {

std::optional<kestrum::EXIFOrientation> cropItemOrientation(const kestrum::SessionCullable& item)
{
    if (!item.details || !item.details->exif)
        return std::nullopt;
    return item.details->exif->data.orientation;
}

kestrum::XMPCrop::OrientationGeometry cropOrientationGeometry(const kestrum::SessionCullable& item)
{
    const kestrum::EXIFOrientation orientation = cropItemOrientation(item).value_or(kestrum::EXIFOrientation::normal);
    return {kestrum::isMirrored(orientation), kestrum::clockwiseQuarterTurns(orientation)};
}

// The item a crop command is about: the given one, else the focused item
// while the full view is presented, else the first target.
std::optional<kestrum::SessionCullable> cropCommandItem(bool isPresented,
                                                        const std::optional<kestrum::SessionCullable>& item,
                                                        const std::optional<kestrum::SessionCullable>& focused,
                                                        const std::vector<kestrum::SessionCullable>& targets)
{
    if (item)
        return item;
    if (isPresented)
        return focused;
    if (targets.empty())
        return std::nullopt;
    return targets.front();
}

} // namespace

bool FullViewController::canCarryCrop(const kestrum::SessionCullable& item)
{
    for (const kestrum::MediaAsset& asset : item.cullable.assets) {
        if (asset.kind == kestrum::MediaAssetKind::raw || asset.kind == kestrum::MediaAssetKind::processed)
            return true;
    }
    return false;
}

std::optional<double> FullViewController::displayedAspectRatio(const kestrum::SessionCullable& item)
{
    if (!item.details || !item.details->exif)
        return std::nullopt;
    const kestrum::EXIFData& exif = item.details->exif->data;
    if (!exif.imageWidth || !exif.imageHeight || *exif.imageWidth <= 0 || *exif.imageHeight <= 0)
        return std::nullopt;
    const double ratio = double(*exif.imageWidth) / double(*exif.imageHeight);
    const auto orientation = cropItemOrientation(item);
    return orientation && kestrum::swapsWidthAndHeight(*orientation) ? 1.0 / ratio : ratio;
}

std::optional<FullViewCropValue> FullViewController::storedCrop(const kestrum::SessionCullable& item)
{
    if (!item.details || !item.details->metadata)
        return std::nullopt;
    const kestrum::XMPCrop& crop = item.details->metadata->payload.crop;
    const std::optional<double> aspectRatio = displayedAspectRatio(item);
    const std::optional<QRectF> rect = crop.displayRect(cropOrientationGeometry(item), aspectRatio);
    if (!rect)
        return std::nullopt;
    return FullViewCropValue{*rect, crop.angle.value_or(0), aspectRatio};
}

void FullViewController::setCropState(FullViewCropState state)
{
    cropState_ = std::move(state);
    emit cropStateChanged();
}

void FullViewController::setSavingCrop(bool saving)
{
    if (saving == isSavingCrop_)
        return;
    isSavingCrop_ = saving;
    emit isSavingCropChanged();
}

void FullViewController::setIsZenMode(bool zenMode)
{
    if (zenMode == isZenMode_)
        return;
    isZenMode_ = zenMode;
    emit isZenModeChanged();
}

bool FullViewController::canEditCrop(bool canWrite, const std::optional<kestrum::SessionCullable>& focused) const
{
    // The comparison layouts arrive with the full view window; until then the
    // presented full view always shows a single image.
    return isPresented() && canWrite && focused && canCarryCrop(*focused);
}

void FullViewController::beginCropEditing()
{
    if (cropState_.isActive)
        return;
    FullViewCropState state = cropState_;
    state.isActive = true;
    state.rect = state.committedRect;
    state.angle = state.committedAngle;
    setCropState(std::move(state));
}

void FullViewController::updateCropEdit(const QRectF& rect, double angle)
{
    if (!cropState_.isActive)
        return;
    FullViewCropState state = cropState_;
    state.rect = rect;
    state.angle = angle;
    setCropState(std::move(state));
}

void FullViewController::finishCropEditing(const std::optional<kestrum::SessionCullable>& focused,
                                           const CommitCrop& commit)
{
    if (!cropState_.isActive)
        return;
    FullViewCropState state = cropState_;
    state.isActive = false;
    const FullViewCropValue value{state.rect, state.angle, state.imageAspectRatio};
    // Applying an edit that changed nothing writes nothing.
    const bool changed = state.rect != state.committedRect || state.angle != state.committedAngle;
    state.committedRect = state.rect;
    state.committedAngle = state.angle;
    setCropState(std::move(state));
    if (changed && focused && commit)
        commit(value, focused->cullable.ref);
}

void FullViewController::loadCropState(const kestrum::SessionCullable& item)
{
    FullViewCropState state;
    state.imageAspectRatio = displayedAspectRatio(item);
    if (const std::optional<FullViewCropValue> stored = storedCrop(item)) {
        state.committedRect = stored->rect;
        state.committedAngle = stored->angle;
    }
    state.rect = state.committedRect;
    state.angle = state.committedAngle;
    setCropState(std::move(state));
}

bool FullViewController::canCopyCrop(const std::optional<kestrum::SessionCullable>& focused,
                                     const std::vector<kestrum::SessionCullable>& targets) const
{
    const auto item = cropCommandItem(isPresented(), std::nullopt, focused, targets);
    return item && storedCrop(*item).has_value();
}

bool FullViewController::copyCrop(const std::optional<kestrum::SessionCullable>& givenItem,
                                  const std::optional<kestrum::SessionCullable>& focused,
                                  const std::vector<kestrum::SessionCullable>& targets)
{
    const auto item = cropCommandItem(isPresented(), givenItem, focused, targets);
    if (!item)
        return false;
    const std::optional<FullViewCropValue> crop = storedCrop(*item);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!crop || !clipboard)
        return false;
    CropClipboardPayload{crop->rect.left(),   crop->rect.top(), crop->rect.right(),
                         crop->rect.bottom(), crop->angle,      crop->aspectRatio}
        .write(*clipboard);
    return true;
}

bool FullViewController::canPasteCrop(bool acceptsMetadataUpdates,
                                      const std::optional<kestrum::SessionCullable>& focused,
                                      const std::vector<kestrum::SessionCullable>& targets) const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!acceptsMetadataUpdates || !clipboard || !CropClipboardPayload::read(*clipboard))
        return false;
    if (isPresented())
        return focused && canCarryCrop(*focused);
    return std::any_of(targets.begin(), targets.end(), &FullViewController::canCarryCrop);
}

void FullViewController::pasteCrop(const CropClipboardPayload& crop, const std::vector<kestrum::SessionCullable>& items,
                                   const std::shared_ptr<TabContext>& tab,
                                   const std::shared_ptr<kestrum::MediaSession>& session, CropWriteCallbacks callbacks)
{
    if (!tab || !session || items.empty())
        return;
    // Each item gets the rectangle as shown, turned into its own stored
    // orientation.
    std::vector<std::pair<kestrum::CullableRef, kestrum::XMPCrop>> writes;
    for (const kestrum::SessionCullable& item : items) {
        const QRectF rect = QRectF(QPointF(crop.left, crop.top), QPointF(crop.right, crop.bottom)).normalized();
        const std::optional<double> aspectRatio = displayedAspectRatio(item);
        writes.emplace_back(item.cullable.ref, kestrum::XMPCrop::initWithDisplayRect(
                                                   rect, cropOrientationGeometry(item),
                                                   aspectRatio ? aspectRatio : crop.sourceAspectRatio, crop.angle, 0));
    }
    if (callbacks.setSaving)
        callbacks.setSaving(true);
    auto finish = [tab, session, callbacks, writes] {
        if (callbacks.setSaving)
            callbacks.setSaving(false);
        auto reload = [callbacks, writes, tab] {
            if (!callbacks.reloadCropState)
                return;
            for (const auto& write : writes)
                callbacks.reloadCropState(write.first, tab);
        };
        if (callbacks.refreshTab)
            callbacks.refreshTab(tab, session, reload);
        else
            reload();
    };
    runInBackground(
        tab.get(), {},
        [session, writes](std::stop_token stop) {
            for (const auto& [ref, itemCrop] : writes) {
                if (stop.stop_requested())
                    return;
                session->setCrop(itemCrop, {ref}, kestrum::ImageAssetPreference::rawThenProcessed,
                                 kestrum::XMPWritePolicy::sidecarOnly, stop);
            }
        },
        finish, [finish](std::exception_ptr) { finish(); });
}

} // namespace vantrel
