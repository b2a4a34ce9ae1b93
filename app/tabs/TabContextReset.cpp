#include "app/tabs/TabContext.h"

#include "app/browser/BrowserProjection.h"
#include "app/browser/BrowserStore.h"

namespace vantrel {

namespace {

// Cancels the task of a handle and empties the handle.
template <typename Setter> void cancelTabTask(const TabTaskHandle& task, TabContext& tab, Setter setter)
{
    if (!task)
        return;
    task->cancel();
    (tab.*setter)(nullptr);
}

} // namespace

void TabContext::cancelBackgroundWork()
{
    cancelTabTask(sessionUpdatesTask_, *this, &TabContext::setSessionUpdatesTask);
    cancelTabTask(stableArrivalsTask_, *this, &TabContext::setStableArrivalsTask);
    cancelTabTask(connectionUpdatesTask_, *this, &TabContext::setConnectionUpdatesTask);
    cancelTabTask(statisticsUpdatesTask_, *this, &TabContext::setStatisticsUpdatesTask);
    cancelTabTask(hydrationTask_, *this, &TabContext::setHydrationTask);
    cancelPendingProjection();
    cancelTabTask(fileInfoHydrationTask_, *this, &TabContext::setFileInfoHydrationTask);
    setFileInfoHydrationRef(std::nullopt);
    setFileInfoFullMetadataRequiredRef(std::nullopt);
    cancelTabTask(queryResolutionTask_, *this, &TabContext::setQueryResolutionTask);
    cancelTabTask(gridToastTask_, *this, &TabContext::setGridToastTask);
    setGridToast(std::nullopt);
    setPendingGridRemovalOrder(std::nullopt);
    setSortMetadataLoadingID(std::nullopt);
    setIsLoadingMetadataForSort(false);
    setHydrationProgress(std::nullopt);
    bulkMetadataWriteRefsByID_.clear();
    emit bulkMetadataWriteRefsByIDChanged();
    setHadCoalescedBulkMetadataSessionUpdate(false);
    setIsWritingBulkMetadata(false);
    resetCullingReconciliation();
}

void TabContext::resetBrowserPresentation()
{
    setHasUserEstablishedFocus(false);
    setLastProjectedSort(std::nullopt);
    cancelPendingProjection();
    browserStore_->resetItemIDs();
    publishProjection({}, {}, std::nullopt, BrowserSelection{});
}

void TabContext::clearLoadedSource()
{
    browserStore_->replaceSourceSnapshots({});
    browserStore_->setProjectedSnapshots({});
    browserStore_->setProjectionMissingDetails({});
    setStackDisplayState({});
    resetBrowserPresentation();
    setPendingRotations({});
    setIsRenaming(false);
    setRenameProgress(std::nullopt);
    incrementFullViewSnapshotVersion();
    setContainerNodes({});
    selectRawRefs({}, std::nullopt);
    setSavedGridScrollOffset(0);
}

void TabContext::clearPreviewsAndCustomOrder()
{
    setFilterPresetMatchedRefs({});
    setIsFilterPresetPreviewActive(false);
    setClientSelectionMatchedRefs({});
    setClientSelectionReferenceRefs({});
    setIsClientSelectionPreviewActive(false);
    setClientSelectionShowsMatchesOnly(false);
    setAutoStackPreviewRefs({});
    setCachedVisualSimilarityInputID(std::nullopt);
    setCachedVisualSimilarityResult(std::nullopt);
    setVisualSimilarityResult(std::nullopt);
    setCustomOrderPositions({});
    setIsCustomOrderActive(false);
    setSortBeforeCustomOrder(std::nullopt);
}

void TabContext::resetForNewSource()
{
    cancelBackgroundWork();
    setVellosetContentDidChange({});
    clearAllPendingBinAssignments();
    setIsIngestDestination(false);
    setIngestDestinationFolderURL(std::nullopt);
    setSourceContext(std::nullopt);
    setMediaSession(nullptr);
    clearLoadedSource();
    clearPreviewsAndCustomOrder();
}

void TabContext::resetToEmptyTab(const kestrum::CullableSortDescriptor& defaultSort)
{
    cancelBackgroundWork();
    setVellosetContentDidChange({});
    clearAllPendingBinAssignments();
    setSourceSelection(std::nullopt);
    setSourceContext(std::nullopt);
    setMediaSession(nullptr);
    clearLoadedSource();
    setCullableQuery(kestrum::FilterConfig{}, defaultSort, std::nullopt);
    setGridGroupingKey(GridGroupingKey::none);
    setStatistics(kestrum::MediaStatistics{});
    setConnectionState(kestrum::MediaEndpointConnectionState::connected());
    setHydrationProgress(std::nullopt);
    setIsLoading(false);
    setIsIngestDestination(false);
    setIngestDestinationFolderURL(std::nullopt);
    setErrorMessage(std::nullopt);
    setFilterPresetMatchedRefs({});
    setIsFilterPresetPreviewActive(false);
    setFilterPresetPreviewMode(FilterPresetPreviewMode::dimNonMatches);
    clearPreviewsAndCustomOrder();
}

void TabContext::beginCustomOrder()
{
    if (isCustomOrderActive_)
        return;
    setSortBeforeCustomOrder(cullableQuery_.sort);
    QHash<QString, qint64> positions;
    qint64 position = 0;
    for (const kestrum::SessionCullable& item : customOrderItems())
        positions.insert(item.cullable.ref.rawValue, position++);
    setCustomOrderPositions(std::move(positions));
    setIsCustomOrderActive(true);
    applyProjection();
}

void TabContext::endCustomOrder()
{
    const bool wasActive = isCustomOrderActive_;
    setCustomOrderPositions({});
    setIsCustomOrderActive(false);
    if (wasActive && sortBeforeCustomOrder_) {
        const kestrum::CullableSortDescriptor sort = *sortBeforeCustomOrder_;
        modifyCullableQuery([&sort](kestrum::CullableQuery& query) { query.sort = sort; });
    }
    setSortBeforeCustomOrder(std::nullopt);
    applyProjection();
}

void TabContext::applyRenamedItems(std::vector<kestrum::SessionCullable> sessionItems,
                                   std::vector<kestrum::SessionCullable> projectedItems,
                                   std::unordered_set<kestrum::CullableRef> missingDetails,
                                   const QHash<kestrum::CullableRef, kestrum::CullableRef>& renames)
{
    browserStore_->bumpReconciliationGeneration();
    if (renames.isEmpty()) {
        replaceSourceSnapshots(std::move(sessionItems), std::move(projectedItems), std::move(missingDetails),
                               std::nullopt);
        return;
    }
    releaseCompletedFileInfoTargets(sessionItems);
    browserStore_->applyRenames(renames);

    // The new source order: the old order through the renames, then the
    // session's other items in their order.
    QHash<kestrum::CullableRef, const kestrum::SessionCullable*> givenByRef;
    for (const kestrum::SessionCullable& item : sessionItems)
        givenByRef.insert(item.cullable.ref, &item);
    std::vector<kestrum::SessionCullable> sourceOrder;
    QSet<kestrum::CullableRef> taken;
    for (const kestrum::SessionCullable& item : browserStore_->sourceSnapshots()) {
        const kestrum::CullableRef ref = renames.value(item.cullable.ref, item.cullable.ref);
        if (taken.contains(ref))
            continue;
        const auto given = givenByRef.constFind(ref);
        if (given == givenByRef.constEnd())
            continue;
        taken.insert(ref);
        sourceOrder.push_back(**given);
    }
    for (const kestrum::SessionCullable& item : sessionItems) {
        if (!taken.contains(item.cullable.ref)) {
            taken.insert(item.cullable.ref);
            sourceOrder.push_back(item);
        }
    }
    browserStore_->setProjectedSnapshots(std::move(projectedItems));
    browserStore_->setProjectionMissingDetails(std::move(missingDetails));
    browserStore_->replaceSourceSnapshots(std::move(sourceOrder));

    QHash<QString, QString> renamedRawRefs;
    for (auto rename = renames.constBegin(); rename != renames.constEnd(); ++rename)
        renamedRawRefs.insert(rename.key().rawValue, rename.value().rawValue);
    const auto renamedSet = [&renamedRawRefs](const QSet<QString>& rawRefs) {
        QSet<QString> result;
        for (const QString& rawRef : rawRefs)
            result.insert(renamedRawRefs.value(rawRef, rawRef));
        return result;
    };
    const auto renamedOptional = [&renamedRawRefs](const std::optional<QString>& rawRef) -> std::optional<QString> {
        if (!rawRef)
            return std::nullopt;
        return renamedRawRefs.value(*rawRef, *rawRef);
    };
    setFilterPresetMatchedRefs(renamedSet(filterPresetMatchedRefs_));
    setClientSelectionMatchedRefs(renamedSet(clientSelectionMatchedRefs_));
    setAutoStackPreviewRefs(renamedSet(autoStackPreviewRefs_));
    QStringList referenceRefs;
    for (const QString& rawRef : clientSelectionReferenceRefs_)
        referenceRefs << renamedRawRefs.value(rawRef, rawRef);
    setClientSelectionReferenceRefs(std::move(referenceRefs));
    setFileInfoHydrationRef(renamedOptional(fileInfoHydrationRef_));
    setFileInfoFullMetadataRequiredRef(renamedOptional(fileInfoFullMetadataRequiredRef_));

    if (cullableQuery_.narrowingRefs) {
        std::unordered_set<kestrum::CullableRef> narrowing;
        for (const kestrum::CullableRef& ref : *cullableQuery_.narrowingRefs)
            narrowing.insert(renames.value(ref, ref));
        storeNarrowingRefs(std::move(narrowing));
    }

    for (auto rename = renames.constBegin(); rename != renames.constEnd(); ++rename) {
        const auto rotation = pendingRotations_.constFind(rename.key());
        if (rotation != pendingRotations_.constEnd()) {
            const PendingRotation moved = *rotation;
            pendingRotations_.erase(rotation);
            emit pendingRotationsChanged();
            pendingRotations_.insert(rename.value(), moved);
            emit pendingRotationsChanged();
        }
        if (rename.key().rawValue == rename.value().rawValue)
            continue;
        const auto position = customOrderPositions_.constFind(rename.key().rawValue);
        if (position != customOrderPositions_.constEnd()) {
            const qint64 moved = *position;
            customOrderPositions_.erase(position);
            emit customOrderPositionsChanged();
            customOrderPositions_.insert(rename.value().rawValue, moved);
            emit customOrderPositionsChanged();
        }
    }

    browserStore_->mergeProjectedSnapshots();
    incrementFullViewSnapshotVersion();
    applyProjection();
}

bool TabContext::hasItemsWithIncompleteDetails() const
{
    const bool narrowed = isWatchNewOnlyFTPTab();
    for (const kestrum::SessionCullable& item : browserStore_->sourceSnapshots()) {
        if (narrowed && !(cullableQuery_.narrowingRefs && cullableQuery_.narrowingRefs->contains(item.cullable.ref)))
            continue;
        if (!item.detailsAreComplete)
            return true;
    }
    return false;
}

qsizetype TabContext::displayedItemCount() const
{
    const auto snapshot = browserStore_->snapshot();
    if (!showsSeparateRepresentations())
        return qsizetype(snapshot->snapshots().size());
    const QSet<kestrum::CullableRef> distinct(snapshot->refs().begin(), snapshot->refs().end());
    return distinct.size();
}

std::vector<kestrum::SessionCullable> TabContext::visibleItemsInDisplayOrder() const
{
    std::vector<kestrum::SessionCullable> items = BrowserProjection::applyCustomOrder(
        browserStore_->projectedSnapshots(), customOrderPositions_, isCustomOrderActive_);
    const bool filterMatchesOnly =
        isFilterPresetPreviewActive_ && filterPresetPreviewMode_ == FilterPresetPreviewMode::showMatchesOnly;
    const bool clientMatchesOnly = isClientSelectionPreviewActive_ && clientSelectionShowsMatchesOnly_;
    std::erase_if(items, [&](const kestrum::SessionCullable& item) {
        const QString& rawRef = item.cullable.ref.rawValue;
        return (filterMatchesOnly && !filterPresetMatchedRefs_.contains(rawRef)) ||
               (clientMatchesOnly && !clientSelectionMatchedRefs_.contains(rawRef));
    });
    return items;
}

} // namespace vantrel
