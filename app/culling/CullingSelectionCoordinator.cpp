#include "app/culling/CullingSelectionCoordinator.h"

#include "Kestrum/model/MediaAssetKind.h"
#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"

namespace vantrel {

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

bool CullingSelectionCoordinator::matches(const DisplayedSelection& criterion, const kestrum::SessionCullable& item)
{
    const kestrum::XMPPayload* payload =
        item.details && item.details->metadata ? &item.details->metadata->payload : nullptr;
    const std::int64_t rating = payload ? payload->workflow.rating.value_or(0) : 0;
    switch (criterion.kind) {
    case DisplayedSelection::Kind::colorLabel: {
        std::optional<kestrum::ColorLabel> label = payload ? payload->workflow.label : std::nullopt;
        if (label == kestrum::ColorLabel::none)
            label = std::nullopt;
        return label == criterion.colorLabel;
    }
    case DisplayedSelection::Kind::rating:
        return rating == criterion.rating;
    case DisplayedSelection::Kind::captureDateRange: {
        const auto date = item.captureDate();
        return date && *date >= criterion.rangeStart && *date < criterion.rangeEnd;
    }
    case DisplayedSelection::Kind::flagged:
        return payload && payload->vantrel.isFlagged.value_or(false);
    case DisplayedSelection::Kind::favorited:
        return payload && payload->vantrel.isFavorite.value_or(false);
    case DisplayedSelection::Kind::rejected:
        return rating < 0;
    case DisplayedSelection::Kind::cropped:
        return payload && payload->crop.hasCrop.value_or(false);
    case DisplayedSelection::Kind::rotated:
        return item.details && item.details->exif && item.details->exif->data.orientation &&
               *item.details->exif->data.orientation != kestrum::EXIFOrientation::normal;
    case DisplayedSelection::Kind::hasGPS:
        return item.details && item.details->exif && item.details->exif->data.gpsLatitude &&
               item.details->exif->data.gpsLongitude;
    case DisplayedSelection::Kind::raw:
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
    const auto snapshot = tab->browserStore().snapshot();
    QSet<QString> rawRefs;
    std::optional<QString> anchor;
    for (const kestrum::SessionCullable& item : snapshot->snapshots()) {
        if (!matches(criterion, item))
            continue;
        rawRefs.insert(item.cullable.ref.rawValue);
        if (!anchor)
            anchor = item.cullable.ref.rawValue;
    }
    tab->selectRawRefs(rawRefs, anchor);
}

QSet<QString> CullingSelectionCoordinator::stackIdentifiers(const Context& context) const
{
    QSet<QString> identifiers;
    for (const kestrum::SessionCullable& target : targets(context)) {
        if (target.details && target.details->metadata && target.details->metadata->payload.vantrel.stackId)
            identifiers.insert(*target.details->metadata->payload.vantrel.stackId);
    }
    return identifiers;
}

} // namespace vantrel
