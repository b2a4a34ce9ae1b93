#include "app/browser/BrowserProjection.h"

#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/stacks/StackDisplayProjector.h"

#include <algorithm>

namespace vantrel {

namespace {

// The files of an item shown as cells of their own when RAW and non-RAW are
// shown apart: its RAW and its processed files, when it has both kinds.
std::vector<kestrum::MediaAsset> separateRepresentations(const kestrum::SessionCullable& item)
{
    std::vector<kestrum::MediaAsset> files;
    bool hasRAW = false;
    bool hasProcessed = false;
    for (const kestrum::MediaAsset& asset : item.cullable.assets) {
        if (asset.kind == kestrum::MediaAssetKind::raw)
            hasRAW = true;
        else if (asset.kind == kestrum::MediaAssetKind::processed)
            hasProcessed = true;
        else
            continue;
        files.push_back(asset);
    }
    if (!hasRAW || !hasProcessed)
        return {};
    return files;
}

} // namespace

std::vector<kestrum::SessionCullable> BrowserProjection::applyCustomOrder(std::vector<kestrum::SessionCullable> items,
                                                                          const QHash<QString, qint64>& positions,
                                                                          bool active)
{
    if (!active)
        return items;
    std::stable_partition(items.begin(), items.end(),
                          [&](const auto& item) { return positions.contains(item.cullable.ref.rawValue); });
    const auto unpositioned = std::find_if(
        items.begin(), items.end(), [&](const auto& item) { return !positions.contains(item.cullable.ref.rawValue); });
    std::stable_sort(items.begin(), unpositioned, [&](const auto& a, const auto& b) {
        return positions.value(a.cullable.ref.rawValue) < positions.value(b.cullable.ref.rawValue);
    });
    return items;
}

BrowserProjection BrowserProjection::build(const BrowserProjectionInput& input)
{
    const bool isList = input.viewMode == BrowserViewMode::list;
    const bool separates = !isList && input.separatesRAWAndNonRAW;
    std::vector<kestrum::SessionCullable> ordered =
        applyCustomOrder(input.projectedSnapshots, input.customOrderPositions, input.isCustomOrderActive && !isList);

    // Previews that hide items.
    const auto hidden = [&](const kestrum::SessionCullable& item) {
        const QString& rawRef = item.cullable.ref.rawValue;
        if (input.isFilterPresetPreviewActive &&
            input.filterPresetPreviewMode == FilterPresetPreviewMode::showMatchesOnly &&
            !input.filterPresetMatchedRefs.contains(rawRef))
            return true;
        return input.isClientSelectionPreviewActive && input.clientSelectionShowsMatchesOnly &&
               !input.clientSelectionMatchedRefs.contains(rawRef);
    };
    std::erase_if(ordered, hidden);

    BrowserProjection projection;
    projection.stackDisplayState = input.stackDisplayState;
    const std::vector<kestrum::SessionCullable>& indexItems =
        input.allSnapshots.empty() ? input.projectedSnapshots : input.allSnapshots;
    if (isList || separates) {
        projection.stackIndex = kestrum::StackIndex(indexItems);
        for (const kestrum::SessionCullable& item : ordered)
            projection.displayItems.push_back(kestrum::StackDisplayItem{item, std::nullopt, false, false, {}, 0});
    } else {
        kestrum::StackDisplayProjection stacked =
            kestrum::StackDisplayProjector::project(ordered, {}, indexItems, input.stackDisplayState);
        projection.stackIndex = std::move(stacked.stackIndex);
        projection.displayItems = std::move(stacked.items);
        if (!indexItems.empty()) {
            const auto& stacks = projection.stackIndex.stacksByID;
            projection.stackDisplayState.pruneExpanded(QSet<QString>(stacks.keyBegin(), stacks.keyEnd()));
        }
    }
    for (const auto& [ref, stackID] : projection.stackIndex.stackIDByRef)
        projection.stackIDByRef.insert(ref.rawValue, stackID);

    // One cell per display item, or per file of a pair shown apart.
    std::vector<kestrum::StackDisplayItem> items;
    std::vector<std::optional<kestrum::MediaAsset>> files;
    for (kestrum::StackDisplayItem& item : projection.displayItems) {
        const std::vector<kestrum::MediaAsset> representations =
            separates ? separateRepresentations(item.snapshot) : std::vector<kestrum::MediaAsset>{};
        if (representations.empty()) {
            files.emplace_back();
            items.push_back(std::move(item));
            continue;
        }
        for (const kestrum::MediaAsset& file : representations) {
            files.emplace_back(file);
            items.push_back(item);
        }
    }
    projection.displayItems = std::move(items);
    for (size_t index = 0; index < projection.displayItems.size(); ++index) {
        const kestrum::StackDisplayItem& item = projection.displayItems[index];
        const kestrum::CullableRef& ref = item.snapshot.cullable.ref;
        const bool dimmed = (input.isFilterPresetPreviewActive &&
                             input.filterPresetPreviewMode == FilterPresetPreviewMode::dimNonMatches &&
                             !input.filterPresetMatchedRefs.contains(ref.rawValue)) ||
                            (input.isClientSelectionPreviewActive && !input.clientSelectionShowsMatchesOnly &&
                             !input.clientSelectionMatchedRefs.contains(ref.rawValue));
        const auto rotation = input.pendingRotations.constFind(ref);
        projection.presentations.push_back(MediaGridItemPresentation::fromDisplayItem(
            item, qint64(index), qint64(index), dimmed, input.autoStackPreviewRefs.contains(ref.rawValue),
            rotation != input.pendingRotations.constEnd() ? std::optional<PendingRotation>(*rotation) : std::nullopt,
            files[index]));
        projection.visibleRefs.insert(ref.rawValue);
    }
    return projection;
}

} // namespace vantrel
