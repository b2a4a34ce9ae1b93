#include "app/browser/BrowserProjection.h"

#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/stacks/StackDisplayProjector.h"
#include "app/browser/RepresentationRules.h"

#include <algorithm>

namespace vantrel {

namespace {

// One shown entry while the projection runs: a display item and the file
// it stands for when RAW and non-RAW are shown apart.
struct Entry {
    kestrum::StackDisplayItem item;
    std::optional<kestrum::MediaAsset> asset;
};

kestrum::StackDisplayItem flatItem(const kestrum::SessionCullable& item)
{
    return kestrum::StackDisplayItem{item, std::nullopt, false, false, std::nullopt, 0};
}

} // namespace

std::vector<kestrum::SessionCullable> BrowserProjection::applyCustomOrder(std::vector<kestrum::SessionCullable> items,
                                                                          const QHash<QString, qint64>& positions,
                                                                          bool active)
{
    if (!active || positions.isEmpty())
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

BrowserProjection BrowserProjection::project(const BrowserProjectionInput& input)
{
    const bool isList = input.viewMode == BrowserViewMode::list;
    const bool customOrder = input.isCustomOrderActive && !isList && !input.customOrderPositions.isEmpty();
    std::vector<kestrum::SessionCullable> customOrdered;
    if (customOrder)
        customOrdered = applyCustomOrder(input.projectedSnapshots, input.customOrderPositions, true);
    const std::vector<kestrum::SessionCullable>& ordered = customOrder ? customOrdered : input.projectedSnapshots;

    // Stacks are indexed over every item, also when none is shown (the
    // stack display's own index is the index of the same items).
    BrowserProjection projection;
    const std::vector<kestrum::SessionCullable>& universe =
        input.allSnapshots.empty() ? input.projectedSnapshots : input.allSnapshots;
    const bool flat = isList || input.separatesRAWAndNonRAW ||
                      (input.groupingKey != GridGroupingKey::none && input.groupingKey != GridGroupingKey::stack);
    std::vector<Entry> entries;
    if (flat) {
        projection.stackIndex = kestrum::StackIndex(universe);
        entries.reserve(ordered.size());
        for (const kestrum::SessionCullable& item : ordered)
            entries.push_back({flatItem(item), std::nullopt});
    } else {
        kestrum::StackDisplayProjection stacked =
            kestrum::StackDisplayProjector::project(ordered, {}, universe, input.stackDisplayState);
        projection.stackIndex = std::move(stacked.stackIndex);
        entries.reserve(stacked.items.size());
        for (kestrum::StackDisplayItem& item : stacked.items)
            entries.push_back({std::move(item), std::nullopt});
    }
    projection.stackDisplayState = input.stackDisplayState;
    const auto& stacks = projection.stackIndex.stacksByID;
    projection.stackDisplayState.pruneExpanded(QSet<QString>(stacks.keyBegin(), stacks.keyEnd()));

    // Previews that narrow the entries.
    const auto rawRef = [](const Entry& entry) -> const QString& { return entry.item.snapshot.cullable.ref.rawValue; };
    if (input.isFilterPresetPreviewActive && input.filterPresetPreviewMode == FilterPresetPreviewMode::showMatchesOnly)
        std::erase_if(entries,
                      [&](const Entry& entry) { return !input.filterPresetMatchedRefs.contains(rawRef(entry)); });
    QHash<QString, qint64> referencePositions;
    if (input.isClientSelectionPreviewActive) {
        if (input.clientSelectionShowsMatchesOnly)
            std::erase_if(
                entries, [&](const Entry& entry) { return !input.clientSelectionMatchedRefs.contains(rawRef(entry)); });
        referencePositions.reserve(input.clientSelectionReferenceRefs.size());
        // A ref listed twice in a row (the two cells of a pair) keeps its
        // first place.
        for (qsizetype index = 0; index < input.clientSelectionReferenceRefs.size(); ++index) {
            if (!referencePositions.contains(input.clientSelectionReferenceRefs[index]))
                referencePositions.insert(input.clientSelectionReferenceRefs[index], index + 1);
        }
    }

    // RAW and non-RAW apart: one entry per file of an item.
    if (!isList && input.separatesRAWAndNonRAW) {
        std::vector<Entry> split;
        split.reserve(entries.size());
        for (Entry& entry : entries) {
            std::vector<kestrum::MediaAsset> assets = separateRepresentationAssets(entry.item.snapshot.cullable);
            if (assets.empty()) {
                split.push_back(std::move(entry));
                continue;
            }
            for (kestrum::MediaAsset& asset : assets)
                split.push_back({entry.item, std::move(asset)});
        }
        entries = std::move(split);
    }

    const bool dims =
        input.isFilterPresetPreviewActive && input.filterPresetPreviewMode == FilterPresetPreviewMode::dimNonMatches;
    projection.displayItems.reserve(entries.size());
    projection.presentations.reserve(entries.size());
    projection.visibleRefs.reserve(qsizetype(entries.size()));
    for (size_t index = 0; index < entries.size(); ++index) {
        Entry& entry = entries[index];
        const kestrum::CullableRef& ref = entry.item.snapshot.cullable.ref;
        const auto position = referencePositions.constFind(ref.rawValue);
        const qint64 displayIndex = position != referencePositions.constEnd() ? *position : qint64(index) + 1;
        const auto rotation = input.pendingRotations.constFind(ref);
        projection.presentations.push_back(MediaGridItemPresentation::fromDisplayItem(
            entry.item, qint64(index), displayIndex, dims && !input.filterPresetMatchedRefs.contains(ref.rawValue),
            input.autoStackPreviewRefs.contains(ref.rawValue),
            rotation != input.pendingRotations.constEnd() ? std::optional<PendingRotation>(*rotation) : std::nullopt,
            std::move(entry.asset)));
        projection.visibleRefs.insert(ref.rawValue);
        projection.displayItems.push_back(std::move(entry.item));
    }
    projection.stackIDByRef.reserve(qsizetype(projection.stackIndex.stackIDByRef.size()));
    for (const auto& [ref, stackID] : projection.stackIndex.stackIDByRef)
        projection.stackIDByRef.insert(ref.rawValue, stackID);
    return projection;
}

} // namespace vantrel
