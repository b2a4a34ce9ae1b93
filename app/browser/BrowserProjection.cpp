#include "app/browser/BrowserProjection.h"

#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/stacks/StackDisplayProjector.h"
#include "app/browser/RepresentationRules.h"

#include <algorithm>

namespace vantrel {

namespace {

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
        customOrdered = applyCustomOrder(input.projectedSnapshots.values(), input.customOrderPositions, true);
    const std::vector<kestrum::SessionCullable>& ordered =
        customOrder ? customOrdered : input.projectedSnapshots.values();

    // Stacks are indexed over every item, also when none is shown (the
    // stack display's own index is the index of the same items).
    BrowserProjection projection;
    const std::vector<kestrum::SessionCullable>& universe =
        input.allSnapshots.empty() ? input.projectedSnapshots.values() : input.allSnapshots.values();
    const bool flat = isList || input.separatesRAWAndNonRAW ||
                      (input.groupingKey != GridGroupingKey::none && input.groupingKey != GridGroupingKey::stack);
    // The shown entries, and when RAW and non-RAW are shown apart the file
    // each one stands for (aligned with them; empty otherwise).
    std::vector<kestrum::StackDisplayItem> entries;
    std::vector<std::optional<kestrum::MediaAsset>> entryAssets;
    if (flat) {
        projection.stackIndex = kestrum::StackIndex(universe);
        entries.reserve(ordered.size());
        for (const kestrum::SessionCullable& item : ordered)
            entries.push_back(flatItem(item));
    } else {
        kestrum::StackDisplayProjection stacked =
            kestrum::StackDisplayProjector::project(ordered, {}, universe, input.stackDisplayState);
        projection.stackIndex = std::move(stacked.stackIndex);
        entries = std::move(stacked.items);
    }
    projection.stackDisplayState = input.stackDisplayState;
    const auto& stacks = projection.stackIndex.stacksByID;
    projection.stackDisplayState.pruneExpanded(QSet<QString>(stacks.keyBegin(), stacks.keyEnd()));

    // Previews that narrow the entries.
    const auto rawRef = [](const kestrum::StackDisplayItem& entry) -> const QString& {
        return entry.snapshot.cullable.ref.rawValue;
    };
    if (input.isFilterPresetPreviewActive && input.filterPresetPreviewMode == FilterPresetPreviewMode::showMatchesOnly)
        std::erase_if(entries, [&](const kestrum::StackDisplayItem& entry) {
            return !input.filterPresetMatchedRefs.contains(rawRef(entry));
        });
    QHash<QString, qint64> referencePositions;
    if (input.isClientSelectionPreviewActive) {
        if (input.clientSelectionShowsMatchesOnly)
            std::erase_if(entries, [&](const kestrum::StackDisplayItem& entry) {
                return !input.clientSelectionMatchedRefs.contains(rawRef(entry));
            });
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
        std::vector<kestrum::StackDisplayItem> split;
        split.reserve(entries.size());
        entryAssets.reserve(entries.size());
        for (kestrum::StackDisplayItem& entry : entries) {
            std::vector<kestrum::MediaAsset> assets = separateRepresentationAssets(entry.snapshot.cullable);
            if (assets.empty()) {
                split.push_back(std::move(entry));
                entryAssets.emplace_back(std::nullopt);
                continue;
            }
            // Every file's entry but the last is a copy of the item's.
            for (size_t index = 0; index < assets.size(); ++index) {
                if (index + 1 < assets.size())
                    split.push_back(entry);
                else
                    split.push_back(std::move(entry));
                entryAssets.emplace_back(std::move(assets[index]));
            }
        }
        entries = std::move(split);
    }

    const bool dims =
        input.isFilterPresetPreviewActive && input.filterPresetPreviewMode == FilterPresetPreviewMode::dimNonMatches;
    projection.presentations.reserve(entries.size());
    for (size_t index = 0; index < entries.size(); ++index) {
        const kestrum::StackDisplayItem& entry = entries[index];
        const kestrum::CullableRef& ref = entry.snapshot.cullable.ref;
        const auto position = referencePositions.constFind(ref.rawValue);
        const qint64 displayIndex = position != referencePositions.constEnd() ? *position : qint64(index) + 1;
        const auto rotation = input.pendingRotations.constFind(ref);
        projection.presentations.push_back(MediaGridItemPresentation::fromDisplayItem(
            entry, qint64(index), displayIndex, dims && !input.filterPresetMatchedRefs.contains(ref.rawValue),
            input.autoStackPreviewRefs.contains(ref.rawValue),
            rotation != input.pendingRotations.constEnd() ? std::optional<PendingRotation>(*rotation) : std::nullopt,
            entryAssets.empty() ? std::nullopt : std::move(entryAssets[index])));
    }
    projection.displayItems = std::move(entries);
    projection.stackIDByRef.reserve(qsizetype(projection.stackIndex.stackIDByRef.size()));
    for (const auto& [ref, stackID] : projection.stackIndex.stackIDByRef)
        projection.stackIDByRef.insert(ref.rawValue, stackID);
    return projection;
}

} // namespace vantrel
