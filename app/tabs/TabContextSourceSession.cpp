#include "app/tabs/TabContext.h"

#include "app/browser/BrowserStore.h"

namespace vantrel {

void TabContext::clearSource()
{
    clearClientSelectionPreview();
    setSourceSelection(std::nullopt);
    setSourceContext(std::nullopt);
    setMediaSession(nullptr);
    // The browser's contents: no focus, no remembered sort, no items.
    setHasUserEstablishedFocus(false);
    setLastProjectedSort(std::nullopt);
    browserStore_->replaceSourceSnapshots({});
    browserStore_->setProjectedSnapshots({});
    browserStore_->setProjectionMissingDetails({});
    applyProjection();
    setContainerNodes({});
    selectRawRefs({}, std::nullopt);
    setStatistics(kestrum::MediaStatistics{});
    setConnectionState(kestrum::MediaEndpointConnectionState::connected());
    setHydrationProgress(std::nullopt);
}

void TabContext::resetForNewSource()
{
    for (const TabTaskHandle* task :
         {&sessionUpdatesTask_, &stableArrivalsTask_, &connectionUpdatesTask_, &statisticsUpdatesTask_, &hydrationTask_,
          &fileInfoHydrationTask_, &queryResolutionTask_, &gridToastTask_, &cullingReconciliationTask_}) {
        if (*task)
            (*task)->cancel();
    }
    if (!pendingBinAssignments_.isEmpty()) {
        setPendingBinAssignments({});
        incrementPendingBinAssignmentVersion();
    }
    setIsIngestDestination(false);
    setIngestDestinationFolderURL(std::nullopt);
    setSourceContext(std::nullopt);
    setVellosetContentDidChange({});
    browserStore_->replaceSourceSnapshots({});
    browserStore_->setProjectedSnapshots({});
    browserStore_->setProjectionMissingDetails({});
    setStackDisplayState(kestrum::StackDisplayState{});
    setContainerNodes({});
    setPendingRotations({});
    setIsRenaming(false);
    setRenameProgress(std::nullopt);
    incrementFullViewSnapshotVersion();
    setSavedGridScrollOffset(0);
    setFilterPresetMatchedRefs({});
    setIsFilterPresetPreviewActive(false);
    setClientSelectionMatchedRefs({});
    setClientSelectionReferenceRefs({});
    setIsClientSelectionPreviewActive(false);
    setClientSelectionShowsMatchesOnly(false);
    setAutoStackPreviewRefs({});
    setVisualSimilarityResult(std::nullopt);
    setCachedVisualSimilarityInputID(std::nullopt);
    setCachedVisualSimilarityResult(std::nullopt);
    setCustomOrderPositions({});
    setIsCustomOrderActive(false);
    setSortBeforeCustomOrder(std::nullopt);
    applyProjection();
    selectRawRefs({}, std::nullopt);
}

void TabContext::resetNarrowingRefs()
{
    std::optional<std::unordered_set<kestrum::CullableRef>> narrowing;
    if (isWatchNewOnlyFTPTab())
        narrowing.emplace();
    replaceCullableQuery(cullableQuery_.filter, cullableQuery_.sort, std::move(narrowing));
}

void TabContext::pruneNarrowingRefs(const std::unordered_set<kestrum::CullableRef>& refs)
{
    if (!isWatchNewOnlyFTPTab())
        return;
    std::unordered_set<kestrum::CullableRef> kept;
    if (cullableQuery_.narrowingRefs) {
        for (const kestrum::CullableRef& ref : *cullableQuery_.narrowingRefs) {
            if (refs.contains(ref))
                kept.insert(ref);
        }
    }
    replaceCullableQuery(cullableQuery_.filter, cullableQuery_.sort, std::move(kept));
}

std::optional<std::vector<kestrum::CullableRef>> TabContext::statisticsScopeRefs() const
{
    const auto& narrowing = cullableQuery_.narrowingRefs;
    if (isWatchNewOnlyFTPTab())
        return narrowing ? std::vector<kestrum::CullableRef>(narrowing->begin(), narrowing->end())
                         : std::vector<kestrum::CullableRef>{};
    if ((isIngestDestination_ || ingestDestinationFolderURL_) && narrowing)
        return std::vector<kestrum::CullableRef>(narrowing->begin(), narrowing->end());
    return std::nullopt;
}

} // namespace vantrel
