#include "app/culling/CullingSelectionCoordinator.h"

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "app/browser/BrowserSnapshot.h"
#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"

#include <algorithm>

namespace vantrel {

namespace {

std::optional<QString> stackIDOf(const kestrum::SessionCullable& item)
{
    const auto* payload = item.payload();
    return payload ? payload->vantrel.stackId : std::nullopt;
}

bool isFlagged(const kestrum::SessionCullable& item)
{
    const auto* payload = item.payload();
    return payload && payload->vantrel.isFlagged.value_or(false);
}

bool isRotated(std::optional<kestrum::EXIFOrientation> orientation)
{
    if (!orientation)
        return false;
    switch (*orientation) {
    case kestrum::EXIFOrientation::rotate90CW:
    case kestrum::EXIFOrientation::rotate180:
    case kestrum::EXIFOrientation::rotate90CCW:
    case kestrum::EXIFOrientation::mirrored:
    case kestrum::EXIFOrientation::mirroredRotate90CW:
    case kestrum::EXIFOrientation::mirroredRotate180:
    case kestrum::EXIFOrientation::mirroredRotate90CCW:
        return true;
    case kestrum::EXIFOrientation::normal:
    case kestrum::EXIFOrientation::unknown:
        return false;
    }
    return false;
}

// The first item of a stack: position 0.
bool canBecomeStackHero(const std::vector<kestrum::SessionCullable>& targets)
{
    if (targets.size() != 1 || !stackIDOf(targets.front()))
        return false;
    const auto position = targets.front().payload()->vantrel.stackPosition;
    return !position || *position != 0;
}

} // namespace

CullingSelectionCoordinator::~CullingSelectionCoordinator() = default;

std::vector<kestrum::SessionCullable> CullingSelectionCoordinator::targets(const Context& context)
{
    if (!context.tab)
        return {};
    if (context.isFullViewPresented) {
        if (!context.fullViewFocusedSnapshot)
            return {};
        return {*context.fullViewFocusedSnapshot};
    }
    return context.tab->browserStore().selectedSnapshotsCache();
}

bool CullingSelectionCoordinator::DisplayedSelection::matches(const kestrum::SessionCullable& item) const
{
    const kestrum::XMPPayload* payload = item.payload();
    const std::optional<std::int64_t> rating = payload ? payload->workflow.rating : std::nullopt;
    const auto* exif = item.details && item.details->exif ? &item.details->exif->data : nullptr;
    switch (kind) {
    case Kind::colorLabel:
        return (payload ? payload->workflow.label.value_or(kestrum::ColorLabel::none) : kestrum::ColorLabel::none) ==
               colorLabel;
    case Kind::rating:
        return rating.value_or(0) == this->rating;
    case Kind::captureDateRange: {
        const auto date = item.captureDate();
        return date && *date >= rangeStart && *date < rangeEnd;
    }
    case Kind::flagged:
        return isFlagged(item);
    case Kind::favorited:
        return payload && payload->vantrel.isFavorite.value_or(false);
    case Kind::rejected:
        return rating.value_or(0) < 0;
    case Kind::cropped: {
        if (!payload)
            return false;
        const kestrum::XMPCrop& crop = payload->crop;
        return crop.hasCrop.value_or(false) && !crop.alreadyApplied.value_or(false) && crop.left && crop.top &&
               crop.right && crop.bottom;
    }
    case Kind::rotated:
        return exif && isRotated(exif->orientation);
    case Kind::hasGPS:
        return exif && exif->gpsLatitude && exif->gpsLongitude;
    case Kind::raw:
        return std::any_of(item.cullable.assets.begin(), item.cullable.assets.end(),
                           [](const kestrum::MediaAsset& asset) { return asset.kind == kestrum::MediaAssetKind::raw; });
    }
    return false;
}

void CullingSelectionCoordinator::selectMatching(const DisplayedSelection& criterion,
                                                 const std::shared_ptr<TabContext>& tab)
{
    if (!tab)
        return;
    const std::shared_ptr<const BrowserSnapshot> snapshot = tab->browserStore().snapshot();
    QSet<BrowserItemID> selected;
    std::optional<BrowserItemID> anchor;
    if (snapshot) {
        for (const MediaGridItemPresentation& presentation : snapshot->presentations()) {
            const bool matching = criterion.kind == DisplayedSelection::Kind::raw && presentation.representedAsset
                                      ? presentation.representedAsset->kind == kestrum::MediaAssetKind::raw
                                      : criterion.matches(presentation.snapshot);
            if (!matching)
                continue;
            const auto itemID = snapshot->browserItemIDByRawRef().constFind(presentation.id);
            if (itemID == snapshot->browserItemIDByRawRef().constEnd())
                continue;
            selected.insert(*itemID);
            if (!anchor)
                anchor = *itemID;
        }
    }
    if (!selected.isEmpty())
        tab->setHasUserEstablishedFocus(true);
    tab->browserStore().setSelection(selected, anchor);
}

CullingSelectionCoordinator::MenuState CullingSelectionCoordinator::menuState(const Context& context) const
{
    if (!context.tab)
        return {};
    const TabContext& tab = *context.tab;
    kestrum::MediaEndpointCapabilities capabilities;
    if (tab.sourceContext() && tab.sourceContext()->endpoint)
        capabilities = tab.sourceContext()->endpoint->capabilities();
    const bool canSetFinderLabel = capabilities.contains(kestrum::MediaEndpointCapabilities::setFinderLabel);
    const bool canLockFiles = capabilities.contains(kestrum::MediaEndpointCapabilities::setUserImmutable);
    const bool canWrite = capabilities.contains(kestrum::MediaEndpointCapabilities::updateMetadata);

    const std::vector<kestrum::SessionCullable> items = targets(context);
    auto any = [&items](auto predicate) { return std::any_of(items.begin(), items.end(), predicate); };
    QSet<QString> stackIDs;
    int stacked = 0;
    for (const kestrum::SessionCullable& item : items) {
        if (const auto stackID = stackIDOf(item)) {
            stackIDs.insert(*stackID);
            ++stacked;
        }
    }

    MenuState state;
    state.hasSelection = !items.empty();
    state.canWriteMetadata = canWrite;
    state.canCreateStack = canWrite && items.size() > 1;
    state.canSetFinderTag = canSetFinderLabel && !items.empty();
    state.canLock = canLockFiles && any([](const auto& item) { return !item.cullable.isUserImmutable(); });
    state.canUnlock = canLockFiles && any([](const auto& item) { return item.cullable.isUserImmutable(); });
    state.canFlag = canWrite && any([](const auto& item) { return !isFlagged(item); });
    state.canUnflag = canWrite && any([](const auto& item) { return isFlagged(item); });
    state.stackedCount = canWrite ? stacked : 0;
    state.selectedStackCount = canWrite ? int(stackIDs.size()) : 0;
    const bool displaysStacks = tab.displaysStacks();
    state.canToggleStackExpansion = displaysStacks && !stackIDs.isEmpty();
    state.canSetStackHero = canWrite && canBecomeStackHero(items);
    const QSet<QString>& sourceStackIDs = tab.browserStore().sourceStackIDs();
    state.hasStacks = canWrite && !sourceStackIDs.isEmpty();
    const auto& expanded = tab.stackDisplayState().expandedStackIDs;
    state.hasExpandedStacks = displaysStacks && std::any_of(sourceStackIDs.begin(), sourceStackIDs.end(),
                                                            [&](const QString& id) { return expanded.contains(id); });
    state.hasCollapsedStacks = displaysStacks && std::any_of(sourceStackIDs.begin(), sourceStackIDs.end(),
                                                             [&](const QString& id) { return !expanded.contains(id); });
    return state;
}

std::vector<kestrum::SessionCullable> CullingSelectionCoordinator::stackedTargetSnapshots(const Context& context)
{
    std::vector<kestrum::SessionCullable> stacked = targets(context);
    std::erase_if(stacked, [](const kestrum::SessionCullable& item) { return !stackIDOf(item); });
    return stacked;
}

QSet<QString> CullingSelectionCoordinator::stackIdentifiers(const Context& context) const
{
    QSet<QString> identifiers;
    for (const kestrum::SessionCullable& target : stackedTargetSnapshots(context))
        identifiers.insert(*stackIDOf(target));
    return identifiers;
}

bool CullingSelectionCoordinator::canSetStackHero(const Context& context)
{
    return canBecomeStackHero(targets(context));
}

} // namespace vantrel
