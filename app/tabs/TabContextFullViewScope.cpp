#include "app/tabs/TabContext.h"

#include "Kestrum/stacks/StackDisplayProjector.h"
#include "app/browser/BrowserProjection.h"
#include "app/browser/BrowserStore.h"
#include "app/fullview/FullViewScopeRules.h"

namespace vantrel {

namespace {

// The orientation the item's own EXIF data gives; normal without one.
kestrum::EXIFData::Orientation exifOrientationOf(const kestrum::SessionCullable& item)
{
    const auto& details = item.details;
    if (!details || !details->exif || !details->exif->data.orientation)
        return kestrum::EXIFData::Orientation::normal;
    return *details->exif->data.orientation;
}

} // namespace

kestrum::EXIFData::Orientation TabContext::displayOrientation(const kestrum::SessionCullable& item) const
{
    const auto pending = pendingRotations_.constFind(item.cullable.ref);
    if (pending != pendingRotations_.constEnd())
        return pending->target;
    return exifOrientationOf(item);
}

kestrum::EXIFData::Orientation TabContext::decodedOrientation(const kestrum::SessionCullable& item) const
{
    const auto pending = pendingRotations_.constFind(item.cullable.ref);
    if (pending != pendingRotations_.constEnd() && pending->isPersisted)
        return pending->target;
    return exifOrientationOf(item);
}

void TabContext::setPendingRotation(kestrum::EXIFData::Orientation target, const kestrum::CullableRef& ref)
{
    pendingRotations_.insert(ref, PendingRotation{target, false});
    emit pendingRotationsChanged();
    refreshPresentations({ref});
}

void TabContext::discardPendingRotation(kestrum::EXIFData::Orientation target, const kestrum::CullableRef& ref)
{
    const auto pending = pendingRotations_.constFind(ref);
    if (pending == pendingRotations_.constEnd() || pending->target != target)
        return;
    pendingRotations_.erase(pending);
    emit pendingRotationsChanged();
    refreshPresentations({ref});
}

void TabContext::markPendingRotationPersisted(kestrum::EXIFData::Orientation target, const kestrum::CullableRef& ref)
{
    const auto pending = pendingRotations_.find(ref);
    if (pending == pendingRotations_.end() || pending->target != target || pending->isPersisted)
        return;
    pending->isPersisted = true;
    emit pendingRotationsChanged();
    refreshPresentations({ref});
}

std::vector<kestrum::CullableRef> TabContext::fullViewOrderedRefs(const kestrum::CullableRef& focusedRef) const
{
    const auto snapshot = browserStore_->snapshot();
    FullViewScopeRules::OrderedRefsInput input;
    input.publishedRefs = snapshot->refs();
    input.publishedDisplayItems = snapshot->displayItems();
    input.sourceStackIndex = browserStore_->sourceStackIndex();
    input.showsSeparateRepresentations = showsSeparateRepresentations();
    if (!input.sourceStackIndex.stacksByID.isEmpty() && !input.showsSeparateRepresentations)
        input.orderedProjectedItems = BrowserProjection::applyCustomOrder(browserStore_->projectedSnapshots(),
                                                                          customOrderPositions_, isCustomOrderActive_);
    for (const kestrum::SessionCullable& item : browserStore_->selectedSnapshotsCache())
        input.selectedRefs.push_back(item.cullable.ref);
    input.focusedRef = focusedRef;
    input.filterPresetShowsMatchesOnly =
        isFilterPresetPreviewActive_ && filterPresetPreviewMode_ == FilterPresetPreviewMode::showMatchesOnly;
    input.filterPresetMatchedRefs = filterPresetMatchedRefs_;
    input.clientSelectionShowsMatchesOnly = isClientSelectionPreviewActive_ && clientSelectionShowsMatchesOnly_;
    input.clientSelectionMatchedRefs = clientSelectionMatchedRefs_;
    return FullViewScopeRules::orderedRefs(input);
}

std::vector<FullViewNavigationGroup>
TabContext::fullViewNavigationGroups(const std::vector<kestrum::CullableRef>& orderedRefs) const
{
    FullViewScopeRules::NavigationGroupsInput input;
    input.viewMode = browserViewMode_;
    input.groupingKey = gridGroupingKey_;
    input.hasVisualSimilarityResult = visualSimilarityResult_.has_value();
    input.orderedRefs = orderedRefs;
    input.stackIDByRef = browserStore_->sourceStackIndex().stackIDByRef;
    for (const BrowserSection& section : browserStore_->snapshot()->sections())
        input.sections.push_back({section.id, section.title, section.itemRefs});
    return FullViewScopeRules::navigationGroups(input);
}

std::shared_ptr<const BrowserSnapshot>
TabContext::fullViewPresentationSnapshot(const std::vector<kestrum::CullableRef>& orderedRefs)
{
    const auto published = browserStore_->snapshot();

    if (showsSeparateRepresentations()) {
        const auto indexesByRef = presentationIndexesByRef(0, qsizetype(published->presentations().size()), *published);
        BrowserSnapshot::Build content;
        content.version = published->version();
        content.itemStructureVersion = published->version();
        for (const kestrum::CullableRef& ref : orderedRefs) {
            const auto indexes = indexesByRef.constFind(ref);
            if (indexes == indexesByRef.constEnd())
                continue;
            for (const qsizetype index : *indexes) {
                content.displayItems.push_back(published->displayItems()[size_t(index)]);
                content.presentations.push_back(published->presentations()[size_t(index)]);
                content.browserItemIDs.push_back(published->browserItemIDs()[size_t(index)]);
            }
        }
        return std::make_shared<BrowserSnapshot>(std::move(content));
    }

    if (browserStore_->sourceStackIDs().isEmpty() && !isFilterPresetPreviewActive_ &&
        !isClientSelectionPreviewActive_ && autoStackPreviewRefs_.isEmpty() && published->hasAlignedPresentations() &&
        published->refs() == orderedRefs)
        return published;

    const auto& cache = fullViewPresentationSnapshotCache_;
    if (cache && cache->snapshotVersion == fullViewSnapshotVersion_ &&
        cache->presentationVersion == published->version() && cache->selection == published->selection() &&
        cache->groupingKey == gridGroupingKey_ && cache->stackDisplayState == stackDisplayState_ &&
        cache->orderedRefs == orderedRefs)
        return cache->snapshot;

    std::vector<kestrum::SessionCullable> items;
    const auto& loaded = browserStore_->sourceSnapshotsByRef();
    for (const kestrum::CullableRef& ref : orderedRefs) {
        const auto item = loaded.constFind(ref);
        if (item != loaded.constEnd())
            items.push_back(*item);
    }
    std::vector<kestrum::StackDisplayItem> displayItems;
    if (displaysStacks()) {
        displayItems =
            kestrum::StackDisplayProjector::project(items, {}, browserStore_->sourceSnapshots(), stackDisplayState_)
                .items;
    } else {
        for (kestrum::SessionCullable& item : items)
            displayItems.push_back(
                kestrum::StackDisplayItem{std::move(item), std::nullopt, false, false, std::nullopt, 0});
    }

    BrowserSnapshot::Build content;
    content.version = published->version();
    content.itemStructureVersion = published->version();
    QSet<BrowserItemID> ids;
    for (size_t position = 0; position < displayItems.size(); ++position) {
        const kestrum::StackDisplayItem& displayItem = displayItems[position];
        const auto rotation = pendingRotations_.constFind(displayItem.snapshot.cullable.ref);
        content.presentations.push_back(MediaGridItemPresentation::fromDisplayItem(
            displayItem, qint64(position), qint64(position) + 1, false, false,
            rotation == pendingRotations_.constEnd() ? std::nullopt : std::optional<PendingRotation>(*rotation),
            std::nullopt));
        const BrowserItemID id =
            browserStore_->itemIDForRef(displayItem.snapshot.cullable.ref).value_or(BrowserItemID{});
        content.browserItemIDs.push_back(id);
        ids.insert(id);
    }
    content.displayItems = std::move(displayItems);
    const BrowserSelection& selection = published->selection();
    for (const BrowserItemID& id : selection.itemIDs) {
        if (ids.contains(id))
            content.selection.itemIDs.insert(id);
    }
    if (selection.anchorID && ids.contains(*selection.anchorID))
        content.selection.anchorID = selection.anchorID;
    else if (!content.selection.itemIDs.isEmpty())
        content.selection.anchorID = *content.selection.itemIDs.constBegin();

    auto built = std::make_shared<const BrowserSnapshot>(std::move(content));
    fullViewPresentationSnapshotCache_ = FullViewPresentationSnapshotCache{orderedRefs,
                                                                           fullViewSnapshotVersion_,
                                                                           published->version(),
                                                                           published->selection(),
                                                                           gridGroupingKey_,
                                                                           stackDisplayState_,
                                                                           built};
    return built;
}

std::optional<kestrum::CullableRef> TabContext::visibleRefForFocus(const kestrum::CullableRef& ref,
                                                                   const BrowserSnapshot& snapshot) const
{
    if (snapshot.indexByRef().contains(ref))
        return ref;
    const auto& stackIDByRef = browserStore_->sourceStackIndex().stackIDByRef;
    const auto stackID = stackIDByRef.find(ref);
    if (stackID == stackIDByRef.end())
        return std::nullopt;
    for (const kestrum::StackDisplayItem& item : snapshot.displayItems()) {
        if (item.stack && item.stack->id == stackID->second && item.isStackRepresentative)
            return item.snapshot.cullable.ref;
    }
    return std::nullopt;
}

std::vector<kestrum::CullableRef> TabContext::loadedRefs(const std::vector<kestrum::CullableRef>& refs) const
{
    std::vector<kestrum::CullableRef> loaded;
    for (const kestrum::CullableRef& ref : refs) {
        if (browserStore_->sourceSnapshotsByRef().contains(ref))
            loaded.push_back(ref);
    }
    return loaded;
}

} // namespace vantrel
