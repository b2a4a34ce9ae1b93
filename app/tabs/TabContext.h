#pragma once

#include "Kestrum/analysis/VisualSimilarityGroupingResult.h"
#include "Kestrum/endpoint/MediaEndpointContainerNode.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointConnectionState.h"
#include "Kestrum/query/CullableQuery.h"
#include "Kestrum/sessionmodel/MediaStatistics.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/stacks/StackDisplayItem.h"
#include "Kestrum/stacks/StackDisplayState.h"
#include "app/browser/BrowserItemID.h"
#include "app/browser/BrowserSelection.h"
#include "app/fullview/FullViewNavigationGroup.h"
#include "app/grid/MediaGridItemPresentation.h"
#include "app/state/MediaSourceRuntimeContext.h"
#include "app/state/MediaSourceSelection.h"
#include "app/tabs/BrowserViewMode.h"
#include "app/tabs/FilterPresetPreviewMode.h"
#include "app/tabs/GridGroupingKey.h"
#include "app/tabs/GridToast.h"
#include "app/tabs/HydrationProgress.h"
#include "app/tabs/MetadataLoadIssue.h"
#include "app/tabs/PendingBinAssignment.h"
#include "app/tabs/PendingRotation.h"
#include "app/tabs/TabTask.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace kestrum {
class MediaSession;
struct MediaSessionUpdate;
class Preferences;
} // namespace kestrum

namespace vantrel {

class BrowserPublication;
class BrowserSnapshot;
class BrowserStore;
struct BrowserProjection;
struct BrowserProjectionResolution;

// The model of one browser tab: the source it shows, the live session over
// it, its browser store with the published snapshot, its query and view
// settings, stacks, previews, custom order, pending bin assignments, write
// bookkeeping, progress, messages and the handles of its background work.
// Lives on the GUI thread and is shared (std::shared_ptr); its teardown
// always runs on the GUI thread and cancels no task.
//
// Every property has a getter, a setter and a `<property>Changed` signal.
// Setters notify only when the value differs (floating-point values differ
// when either is not a number), except where a comment says the setter
// always notifies. Properties marked "plain" have no signal.
class TabContext : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isRenaming READ isRenaming WRITE setIsRenaming NOTIFY isRenamingChanged)
    Q_PROPERTY(bool hasUserEstablishedFocus READ hasUserEstablishedFocus WRITE setHasUserEstablishedFocus NOTIFY
                   hasUserEstablishedFocusChanged)
    Q_PROPERTY(
        qint64 pendingBinAssignmentVersion READ pendingBinAssignmentVersion NOTIFY pendingBinAssignmentVersionChanged)
    Q_PROPERTY(bool separatesRAWAndNonRAW READ separatesRAWAndNonRAW WRITE setSeparatesRAWAndNonRAW NOTIFY
                   separatesRAWAndNonRAWChanged)

public:
    struct Options {
        QUuid id = QUuid::createUuid();
        std::optional<MediaSourceSelection> sourceSelection;
        BrowserViewMode browserViewMode = BrowserViewMode::grid;
        bool separatesRAWAndNonRAW = false;
        kestrum::FilterConfig filter;
        kestrum::CullableSortDescriptor sort;
        GridGroupingKey gridGroupingKey = GridGroupingKey::none;
    };

    // The full view's last presentation list, reused while every key is
    // unchanged.
    struct FullViewPresentationSnapshotCache {
        std::vector<kestrum::CullableRef> orderedRefs;
        qint64 snapshotVersion = 0;
        qint64 presentationVersion = 0;
        BrowserSelection selection;
        GridGroupingKey groupingKey = GridGroupingKey::none;
        kestrum::StackDisplayState stackDisplayState;
        std::shared_ptr<const BrowserSnapshot> snapshot;
    };

    // A new tab, owned by the returned pointer; released on the GUI thread
    // whichever thread drops the last reference.
    static std::shared_ptr<TabContext> create(Options options);
    static std::shared_ptr<TabContext> create() { return create(Options{}); }
    ~TabContext() override;

    // Plain: the tab's identity and its store, both fixed for its life.
    QUuid id() const { return id_; }
    BrowserStore& browserStore() const { return *browserStore_; }

    // ---- Source, session and query ----
    // The source and its runtime; these setters always notify.
    const std::optional<MediaSourceSelection>& sourceSelection() const { return sourceSelection_; }
    void setSourceSelection(std::optional<MediaSourceSelection> selection);
    const std::optional<MediaSourceRuntimeContext>& sourceContext() const { return sourceContext_; }
    void setSourceContext(std::optional<MediaSourceRuntimeContext> context);
    // Always notifies; a new session object (compared by identity) bumps the
    // store's reconciliation generation and empties the per-item failure
    // messages.
    std::shared_ptr<kestrum::MediaSession> mediaSession() const { return mediaSession_; }
    void setMediaSession(std::shared_ptr<kestrum::MediaSession> session);

    // The query. replaceCullableQuery stores it without notifying and, when
    // it differs from the previous query, bumps the store's reconciliation
    // generation and returns the store for re-projection (else null).
    const kestrum::CullableQuery& cullableQuery() const { return cullableQuery_; }
    BrowserStore* replaceCullableQuery(kestrum::FilterConfig filter, kestrum::CullableSortDescriptor sort,
                                       std::optional<std::unordered_set<kestrum::CullableRef>> narrowingRefs);
    // The observable form: notifies when the query changes.
    BrowserStore* setCullableQuery(kestrum::FilterConfig filter, kestrum::CullableSortDescriptor sort,
                                   std::optional<std::unordered_set<kestrum::CullableRef>> narrowingRefs);
    // Changes the query in place: `change` edits a copy, which is stored
    // through replaceCullableQuery; always notifies.
    BrowserStore* modifyCullableQuery(const std::function<void(kestrum::CullableQuery&)>& change);

    const std::vector<kestrum::MediaEndpointContainerNode>& containerNodes() const { return containerNodes_; }
    void setContainerNodes(std::vector<kestrum::MediaEndpointContainerNode> nodes);
    const kestrum::MediaStatistics& statistics() const { return statistics_; }
    void setStatistics(kestrum::MediaStatistics statistics);
    const kestrum::MediaEndpointConnectionState& connectionState() const { return connectionState_; }
    void setConnectionState(kestrum::MediaEndpointConnectionState state);

    // ---- Stacks ----
    const kestrum::StackDisplayState& stackDisplayState() const { return stackDisplayState_; }
    void setStackDisplayState(kestrum::StackDisplayState state);
    // Edits the state in place; always notifies.
    void modifyStackDisplayState(const std::function<void(kestrum::StackDisplayState&)>& change);
    // The snapshot version published by the last expand or collapse.
    const std::optional<qint64>& gridStackExpansionAnimationVersion() const
    {
        return gridStackExpansionAnimationVersion_;
    }
    void setGridStackExpansionAnimationVersion(std::optional<qint64> version);

    // ---- Presentation bookkeeping ----
    // True when a displayed item with loaded details is rejected.
    bool hasRejectedCullables() const { return hasRejectedCullables_; }
    void setHasRejectedCullables(bool hasRejected);
    // Grows by one (wrapping) whenever items change in place; always notifies.
    qint64 fullViewSnapshotVersion() const { return fullViewSnapshotVersion_; }
    void incrementFullViewSnapshotVersion();
    // Asks the grid and list to scroll back to the top; always notifies.
    qint64 browserScrollResetID() const { return browserScrollResetID_; }
    void incrementBrowserScrollResetID();
    double savedGridScrollOffset() const { return savedGridScrollOffset_; }
    void setSavedGridScrollOffset(double offset);
    const std::optional<kestrum::CullableSortDescriptor>& lastProjectedSort() const { return lastProjectedSort_; }
    void setLastProjectedSort(std::optional<kestrum::CullableSortDescriptor> sort);
    bool hasUserEstablishedFocus() const { return hasUserEstablishedFocus_; }
    void setHasUserEstablishedFocus(bool established);
    const std::optional<QString>& fullViewRepresentationID() const { return fullViewRepresentationID_; }
    void setFullViewRepresentationID(std::optional<QString> representationID);
    // The display order captured before items leave; the next publication
    // consumes it.
    const std::optional<std::vector<BrowserItemID>>& pendingGridRemovalOrder() const
    {
        return pendingGridRemovalOrder_;
    }
    void setPendingGridRemovalOrder(std::optional<std::vector<BrowserItemID>> order);
    // Plain.
    const std::optional<FullViewPresentationSnapshotCache>& fullViewPresentationSnapshotCache() const
    {
        return fullViewPresentationSnapshotCache_;
    }
    void setFullViewPresentationSnapshotCache(std::optional<FullViewPresentationSnapshotCache> cache)
    {
        fullViewPresentationSnapshotCache_ = std::move(cache);
    }

    // ---- View settings ----
    BrowserViewMode browserViewMode() const { return browserViewMode_; }
    // Switching to list ends a custom order; any change re-projects.
    void setBrowserViewMode(BrowserViewMode mode);
    bool separatesRAWAndNonRAW() const { return separatesRAWAndNonRAW_; }
    // A change re-projects in grid mode.
    void setSeparatesRAWAndNonRAW(bool separates);
    GridGroupingKey gridGroupingKey() const { return gridGroupingKey_; }
    // A change drops the similarity result (unless grouping by similarity)
    // and re-projects.
    void setGridGroupingKey(GridGroupingKey key);
    const std::optional<kestrum::VisualSimilarityGroupingResult>& visualSimilarityResult() const
    {
        return visualSimilarityResult_;
    }
    void setVisualSimilarityResult(std::optional<kestrum::VisualSimilarityGroupingResult> result);
    // Plain: the last computed similarity result and the input it was
    // computed for.
    const std::optional<qint64>& cachedVisualSimilarityInputID() const { return cachedVisualSimilarityInputID_; }
    void setCachedVisualSimilarityInputID(std::optional<qint64> inputID) { cachedVisualSimilarityInputID_ = inputID; }
    const std::optional<kestrum::VisualSimilarityGroupingResult>& cachedVisualSimilarityResult() const
    {
        return cachedVisualSimilarityResult_;
    }
    void setCachedVisualSimilarityResult(std::optional<kestrum::VisualSimilarityGroupingResult> result)
    {
        cachedVisualSimilarityResult_ = std::move(result);
    }
    // Grows by one (wrapping) when the session's items change; always
    // notifies.
    qint64 visualSimilaritySourceRevision() const { return visualSimilaritySourceRevision_; }
    void incrementVisualSimilaritySourceRevision();

    // Grid mode with RAW and non-RAW shown apart.
    bool showsSeparateRepresentations() const;
    // Grid mode, RAW and non-RAW together, not grouped by similarity.
    bool allowsStacking() const;
    // Grid mode, RAW and non-RAW together, grouped by nothing or by stack.
    bool displaysStacks() const;
    // Grid grouped by visual similarity over a folder source with items and
    // no similarity result yet: commands on the selection wait for it.
    bool isVisualSimilarityGroupingPending() const;
    // The icon shown beside the tab's title: "Icon-ApplePhotos", "Icon-FTP",
    // "Icon-Folder" or "Icon-NAS"; none without a source and for cameras.
    std::optional<QString> sourceIconName() const;
    // An FTP tab opened to show only newly arriving files.
    bool isWatchNewOnlyFTPTab() const;

    // ---- Custom order ----
    // Position of each raw ref in the user's order.
    const QHash<QString, qint64>& customOrderPositions() const { return customOrderPositions_; }
    void setCustomOrderPositions(QHash<QString, qint64> positions);
    // Whether the user's manual arrangement replaces the query's sort.
    bool isCustomOrderActive() const { return isCustomOrderActive_; }
    void setIsCustomOrderActive(bool active);
    const std::optional<kestrum::CullableSortDescriptor>& sortBeforeCustomOrder() const
    {
        return sortBeforeCustomOrder_;
    }
    void setSortBeforeCustomOrder(std::optional<kestrum::CullableSortDescriptor> sort);

    // ---- Previews ----
    const QSet<QString>& filterPresetMatchedRefs() const { return filterPresetMatchedRefs_; }
    void setFilterPresetMatchedRefs(QSet<QString> rawRefs);
    bool isFilterPresetPreviewActive() const { return isFilterPresetPreviewActive_; }
    void setIsFilterPresetPreviewActive(bool active);
    FilterPresetPreviewMode filterPresetPreviewMode() const { return filterPresetPreviewMode_; }
    // A change re-projects.
    void setFilterPresetPreviewMode(FilterPresetPreviewMode mode);
    const QSet<QString>& clientSelectionMatchedRefs() const { return clientSelectionMatchedRefs_; }
    void setClientSelectionMatchedRefs(QSet<QString> rawRefs);
    const QStringList& clientSelectionReferenceRefs() const { return clientSelectionReferenceRefs_; }
    void setClientSelectionReferenceRefs(QStringList rawRefs);
    bool isClientSelectionPreviewActive() const { return isClientSelectionPreviewActive_; }
    void setIsClientSelectionPreviewActive(bool active);
    bool clientSelectionShowsMatchesOnly() const { return clientSelectionShowsMatchesOnly_; }
    void setClientSelectionShowsMatchesOnly(bool matchesOnly);
    // The auto-stack popover's settings and preview.
    double autoStackTimeGap() const { return autoStackTimeGap_; }
    void setAutoStackTimeGap(double seconds);
    qint64 autoStackMinimumSize() const { return autoStackMinimumSize_; }
    void setAutoStackMinimumSize(qint64 size);
    bool autoStackClearsExistingStacks() const { return autoStackClearsExistingStacks_; }
    void setAutoStackClearsExistingStacks(bool clears);
    const QSet<QString>& autoStackPreviewRefs() const { return autoStackPreviewRefs_; }
    void setAutoStackPreviewRefs(QSet<QString> rawRefs);

    // ---- Rotations, bins and item failures ----
    const QHash<kestrum::CullableRef, PendingRotation>& pendingRotations() const { return pendingRotations_; }
    void setPendingRotations(QHash<kestrum::CullableRef, PendingRotation> rotations);
    const QHash<kestrum::CullableRef, PendingBinAssignment>& pendingBinAssignments() const
    {
        return pendingBinAssignments_;
    }
    void setPendingBinAssignments(QHash<kestrum::CullableRef, PendingBinAssignment> assignments);
    // Grows by one after every effective change of the pending bin
    // assignments; always notifies.
    qint64 pendingBinAssignmentVersion() const { return pendingBinAssignmentVersion_; }
    void incrementPendingBinAssignmentVersion();
    const QHash<QUuid, QUuid>& binActivityGroupIDs() const { return binActivityGroupIDs_; }
    void setBinActivityGroupIDs(QHash<QUuid, QUuid> groupIDs);
    // The last failure text of an item operation, keyed by the item's raw ref.
    const QHash<QString, QString>& itemOperationFailureMessages() const { return itemOperationFailureMessages_; }
    void setItemOperationFailureMessages(QHash<QString, QString> messages);
    void clearItemOperationFailureMessages(const std::vector<kestrum::CullableRef>& refs);

    // ---- Progress and bulk writes ----
    bool isLoading() const { return isLoading_; }
    void setIsLoading(bool loading);
    bool isRenaming() const { return isRenaming_; }
    void setIsRenaming(bool renaming);
    const std::optional<HydrationProgress>& hydrationProgress() const { return hydrationProgress_; }
    void setHydrationProgress(std::optional<HydrationProgress> progress);
    const std::optional<HydrationProgress>& renameProgress() const { return renameProgress_; }
    void setRenameProgress(std::optional<HydrationProgress> progress);
    const QHash<QUuid, QSet<kestrum::CullableRef>>& bulkMetadataWriteRefsByID() const
    {
        return bulkMetadataWriteRefsByID_;
    }
    void setBulkMetadataWriteRefsByID(QHash<QUuid, QSet<kestrum::CullableRef>> refsByID);
    bool hadCoalescedBulkMetadataSessionUpdate() const { return hadCoalescedBulkMetadataSessionUpdate_; }
    void setHadCoalescedBulkMetadataSessionUpdate(bool coalesced);
    bool isWritingBulkMetadata() const { return isWritingBulkMetadata_; }
    void setIsWritingBulkMetadata(bool writing);
    bool isLoadingMetadataForSort() const { return isLoadingMetadataForSort_; }
    void setIsLoadingMetadataForSort(bool loading);
    const std::optional<QUuid>& sortMetadataLoadingID() const { return sortMetadataLoadingID_; }
    void setSortMetadataLoadingID(std::optional<QUuid> loadingID);
    const std::optional<QString>& fileInfoHydrationRef() const { return fileInfoHydrationRef_; }
    void setFileInfoHydrationRef(std::optional<QString> rawRef);
    const std::optional<QString>& fileInfoFullMetadataRequiredRef() const { return fileInfoFullMetadataRequiredRef_; }
    void setFileInfoFullMetadataRequiredRef(std::optional<QString> rawRef);

    // ---- Ingest destination ----
    bool isIngestDestination() const { return isIngestDestination_; }
    void setIsIngestDestination(bool isDestination);
    const std::optional<QUrl>& ingestDestinationFolderURL() const { return ingestDestinationFolderURL_; }
    void setIngestDestinationFolderURL(std::optional<QUrl> folderURL);

    // ---- Messages ----
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<QString> message);
    bool isCameraAccessNoticePresented() const { return isCameraAccessNoticePresented_; }
    void setIsCameraAccessNoticePresented(bool presented);
    const std::optional<QString>& readFailureMessage() const { return readFailureMessage_; }
    void setReadFailureMessage(std::optional<QString> message);
    const std::optional<GridToast>& gridToast() const { return gridToast_; }
    void setGridToast(std::optional<GridToast> toast);
    const std::optional<MetadataLoadIssue>& metadataLoadIssue() const { return metadataLoadIssue_; }
    void setMetadataLoadIssue(std::optional<MetadataLoadIssue> issue);

    // ---- Culling reconciliation bookkeeping ----
    quint64 cullingReconciliationGeneration() const { return cullingReconciliationGeneration_; }
    void setCullingReconciliationGeneration(quint64 generation);
    const QSet<kestrum::CullableRef>& completedCullingWriteRefs() const { return completedCullingWriteRefs_; }
    void setCompletedCullingWriteRefs(QSet<kestrum::CullableRef> refs);
    bool completedCullingWritesRequireProjection() const { return completedCullingWritesRequireProjection_; }
    void setCompletedCullingWritesRequireProjection(bool required);

    // ---- Background work ----
    // Setting a handle compares identity and never cancels the task it
    // replaces: callers cancel first.
    const TabTaskHandle& sessionUpdatesTask() const { return sessionUpdatesTask_; }
    void setSessionUpdatesTask(TabTaskHandle task);
    const TabTaskHandle& stableArrivalsTask() const { return stableArrivalsTask_; }
    void setStableArrivalsTask(TabTaskHandle task);
    const TabTaskHandle& connectionUpdatesTask() const { return connectionUpdatesTask_; }
    void setConnectionUpdatesTask(TabTaskHandle task);
    const TabTaskHandle& statisticsUpdatesTask() const { return statisticsUpdatesTask_; }
    void setStatisticsUpdatesTask(TabTaskHandle task);
    const TabTaskHandle& hydrationTask() const { return hydrationTask_; }
    void setHydrationTask(TabTaskHandle task);
    const TabTaskHandle& fileInfoHydrationTask() const { return fileInfoHydrationTask_; }
    void setFileInfoHydrationTask(TabTaskHandle task);
    const TabTaskHandle& queryResolutionTask() const { return queryResolutionTask_; }
    void setQueryResolutionTask(TabTaskHandle task);
    const TabTaskHandle& gridToastTask() const { return gridToastTask_; }
    void setGridToastTask(TabTaskHandle task);
    const TabTaskHandle& cullingReconciliationTask() const { return cullingReconciliationTask_; }
    void setCullingReconciliationTask(TabTaskHandle task);

    // Called by the editing surfaces after they changed items of the tab;
    // the setter always notifies.
    const std::function<void()>& vellosetContentDidChange() const { return vellosetContentDidChange_; }
    void setVellosetContentDidChange(std::function<void()> callback);

    // ---- Projection ----
    // Re-projects the store's query result (stacks, RAW and non-RAW apart
    // or together, custom order, previews) and publishes it. Nil changed
    // refs mean any item may have changed. Never changes the generation.
    // A small result is published before this returns; a large one is
    // projected in the background and published on arrival, unless a newer
    // request came first (it then carries this one's changed refs). `then`
    // runs once the snapshot of this request, or of the one that superseded
    // it, is published; a reset drops it.
    void applyProjection(const std::optional<std::unordered_set<kestrum::CullableRef>>& changedRefs = std::nullopt,
                         std::function<void()> then = {});
    // True while a projection runs in the background: the published snapshot
    // does not show the latest request yet.
    bool isProjectionPending() const { return projectionTask_ != nullptr; }
    // Query results of at least this many items are projected in the
    // background.
    static constexpr size_t backgroundProjectionThreshold = 2000;
    // Shows a client's selection over the items, then re-projects.
    void showClientSelectionPreview(QSet<QString> matchedRawRefs, QStringList referenceRawRefs, bool showsMatchesOnly);
    // Ends the client-selection preview; nothing when there is none.
    void clearClientSelectionPreview();
    // The loaded items of the client's reference refs, in their order.
    std::vector<kestrum::SessionCullable> clientSelectionReferenceItems() const;

    // ---- Installing query results ----
    // True when the resolution comes from the tab's session, for its current
    // query, with the current generation; the generation then moves on.
    bool validateProjectionResolution(const BrowserProjectionResolution& resolution);
    // Installs a query result, re-projects and selects the first item after
    // a sort change.
    void applyProjectedSnapshots(std::vector<kestrum::SessionCullable> items,
                                 std::unordered_set<kestrum::CullableRef> missingDetails,
                                 const std::optional<std::unordered_set<kestrum::CullableRef>>& changedRefs);
    // The same after culling writes, with the written items' new versions.
    void applyReconciledSnapshots(std::vector<kestrum::SessionCullable> items,
                                  std::unordered_set<kestrum::CullableRef> missingDetails,
                                  const std::vector<kestrum::SessionCullable>& changedItems,
                                  const std::optional<std::unordered_set<kestrum::CullableRef>>& changedRefs);
    // Installs a new item list of the session with its query result.
    void replaceSourceSnapshots(std::vector<kestrum::SessionCullable> allItems,
                                std::vector<kestrum::SessionCullable> items,
                                std::unordered_set<kestrum::CullableRef> missingDetails,
                                const std::optional<std::unordered_set<kestrum::CullableRef>>& changedRefs);
    // The last step of every re-projection: publishes the display items.
    void publishProjection(std::vector<kestrum::StackDisplayItem> displayItems,
                           std::vector<MediaGridItemPresentation> presentations,
                           const std::optional<std::unordered_set<kestrum::CullableRef>>& changedRefs,
                           const std::optional<BrowserSelection>& selection);
    // Rebuilds, without re-projecting, the cells of these items.
    void refreshPresentations(const std::unordered_set<kestrum::CullableRef>& refs);
    // Puts the store's versions of these items into the published entries
    // and rebuilds their cells, without re-projecting.
    void refreshStoredVersions(const std::unordered_set<kestrum::CullableRef>& refs);
    // Drops persisted rotations that the loaded orientation already shows.
    void prunePendingRotations();
    // Forgets the inspector's loading targets whose details are complete.
    void releaseCompletedFileInfoTargets(const std::vector<kestrum::SessionCullable>& items);
    // After a sort change the first item is selected unless the user chose.
    void focusFirstItemAfterSortChange();

    // ---- Query requests ----
    // Resolves the current query again in the background (loading the
    // details the filter or sort lacks, under `title`); nothing while
    // loading or without a session. `tracksSortLoading` shows the sort's
    // loading indicator.
    void updateQuery(const QString& title, bool tracksSortLoading);
    using ResolutionHandler = std::function<void(std::optional<BrowserProjectionResolution>)>;
    // Asks `session` for the projection of the current query, reserving the
    // next generation as the answer's token; `done` gets none when the
    // answer is outdated (cancelled `task`, other session, query or
    // generation). `done` is called on the GUI thread while the tab lives.
    void resolveQueryProjection(std::shared_ptr<kestrum::MediaSession> session, ResolutionHandler done,
                                TabTaskHandle task = nullptr);
    // Clears the sort's loading indicator when it is still that run's.
    void endSortMetadataLoading(const std::optional<QUuid>& loadingID);
    // The failure of one item of a metadata load, logged.
    MetadataLoadFailure makeMetadataLoadFailure(const kestrum::CullableRef& ref,
                                                const kestrum::MediaEndpointReadError& error, const QString& context);

    // ---- Stacks, arrangement, previews, bins and messages ----
    // Stack commands act only while stacks are displayed.
    void updateStackDisplayState(const QString& stackID);
    void expandAllStacks();
    void collapseAllStacks();
    // The tab's items for custom ordering: the query's items, then the other
    // loaded items, in the custom order when it is active.
    std::vector<kestrum::SessionCullable> customOrderItems() const;
    // Moves the dragged items before the target within the scope; false
    // when the order stays as it was.
    bool arrangeInCustomOrder(const QSet<QString>& movedRawRefs, const std::optional<QString>& targetRawRef,
                              const QSet<QString>& scopeRawRefs);
    void clearFilterPresetPreview();
    // Highlights the items of these groups; an empty list ends the preview.
    void setAutoStackPreview(const std::vector<std::vector<kestrum::CullableRef>>& groups);
    void assignPendingBin(const QUuid& presetID, const QUuid& binID, const std::vector<kestrum::CullableRef>& refs);
    void clearPendingBinAssignments(const QSet<kestrum::CullableRef>& refs);
    void clearAllPendingBinAssignments();
    // The activity-log group of a key, made on first use.
    QUuid binActivityGroupID(const QUuid& key);
    // Keeps the display order before these items leave the grid.
    void recordGridRemovalOrder(const QSet<kestrum::CullableRef>& refs);
    // Tells the user which items a move left in the tab for 3 seconds: one
    // item by name with its reason ("Workflow failed" without one), several
    // by count. Nothing for an empty list.
    void showMoveFailureToast(const std::vector<kestrum::SessionCullable>& unmovedItems,
                              const QHash<kestrum::CullableRef, QString>& failureMessages);
    // Records the per-item failures of a metadata load (none clears them).
    void applyMetadataLoadFailures(const QHash<kestrum::CullableRef, kestrum::MediaEndpointReadError>& failures,
                                   const QString& context);
    void clearMetadataLoadIssue();

    // ---- Selection, focus and reveal ----
    // Selects the items (or cells) of these raw refs.
    void selectRawRefs(const QSet<QString>& rawRefs, const std::optional<QString>& anchorRawRef);
    // The item of the focused cell: the anchor's, else any selected one.
    std::optional<kestrum::SessionCullable> focusedSnapshot() const;
    // The cell of the selection's anchor.
    std::optional<MediaGridItemPresentation> focusedPresentation() const;
    // The given items narrowed to the files whose cells are selected when
    // RAW and non-RAW are shown apart; unchanged otherwise.
    std::vector<kestrum::SessionCullable>
    selectedPresentations(const std::vector<kestrum::SessionCullable>& items) const;
    // The cell indexes lower..<upper of `snapshot`, by item ref.
    QHash<kestrum::CullableRef, std::vector<qsizetype>> presentationIndexesByRef(qsizetype lower, qsizetype upper,
                                                                                 const BrowserSnapshot& snapshot) const;
    std::optional<kestrum::StackDisplayItem> stackDisplayItemForID(const QString& id) const;
    std::optional<kestrum::SessionCullable> sourceSnapshotForRef(const kestrum::CullableRef& ref) const;
    // Selects the item holding the file at `url` in a folder tab, widening
    // the query when it hides the item; `done` gets whether it was selected.
    void revealFileURL(const QUrl& url, std::function<void(bool)> done);

    // Rebuilds the grid sections from the display items.
    void refreshGridGrouping();

    // ---- Item refresh, write bookkeeping, reconciliation, scope, reset, full-view scope ----

    // Where the tab reads "filters.keepChangedCullablesVisible"; without
    // preferences the setting counts as off. Plain.
    void setPreferences(std::shared_ptr<const kestrum::Preferences> preferences)
    {
        preferences_ = std::move(preferences);
    }
    bool keepChangedCullablesVisibleSetting() const;

    // Refresh of changed items: applies new versions of items in place (only
    // their cells are republished) unless new items, changed stack
    // membership or separately shown representations need a re-projection.
    // `extraRefs` are cells to reload even when their items did not change.
    void refreshChangedItems(const std::vector<kestrum::SessionCullable>& changed,
                             const std::unordered_set<kestrum::CullableRef>& extraRefs = {});
    // Publishes the current cells again (after the similarity result changed).
    void republishSnapshot();
    // Installs the cached similarity result when it was computed for
    // `inputID`; false when there is none for it.
    bool applyCachedVisualSimilarity(qint64 inputID);
    void storeVisualSimilarityResult(kestrum::VisualSimilarityGroupingResult result, qint64 inputID);
    // The failure texts to show per cell, by the cell's raw ref: a collapsed
    // stack shows those of all its members, one per line.
    QHash<QString, QString> itemOperationFailureTexts() const;

    // Write bookkeeping. A bulk metadata write registers the refs it writes
    // from begin to end (every begin is matched by one end, also when the
    // write fails); session updates caused by it are absorbed meanwhile and
    // the last end answers true when the caller must refresh once.
    QUuid beginBulkMetadataWrite(const QSet<kestrum::CullableRef>& refs);
    bool endBulkMetadataWrite(const QUuid& writeID);
    // True when the update only reports the tab's own running bulk writes
    // (every signal attributed to a mutation, only updates of written refs):
    // the caller then skips its refresh.
    bool coalesceBulkMetadataSessionUpdate(const kestrum::MediaSessionUpdate& update);
    // Notes finished culling writes of the tab's current session and asks
    // for a reconciliation; refs of another session are dropped.
    void recordCompletedCullingWrites(const std::vector<kestrum::CullableRef>& refs, bool requiresProjection,
                                      const std::shared_ptr<kestrum::MediaSession>& session);
    struct StructuralTransactionEnd {
        bool requiresReconciliation = false;
        bool hadCoalescedUpdates = false;

        friend bool operator==(const StructuralTransactionEnd&, const StructuralTransactionEnd&) = default;
    };
    // Closes one level of the store's structural transaction; the outermost
    // end answers what happened while it was open (nothing with `discard`).
    StructuralTransactionEnd endStructuralTransaction(bool discard);
    // Moves a renamed item's pending bin assignment to its new ref.
    void movePendingBinAssignment(const kestrum::CullableRef& oldRef, const kestrum::CullableRef& newRef);
    // Keeps the latest failure text of each item (by raw ref).
    void recordItemOperationFailures(const QHash<QString, QString>& messagesByRawRef);
    // The item set changed: similarity groupings must be computed again.
    void invalidateVisualSimilarity();

    // Culling reconciliation: one debounced run at a time fetches the
    // written items and refreshes them in place, or re-projects the tab
    // when a write asked for it (unless "filters.keepChangedCullablesVisible"
    // is on), then refreshes the statistics. Writes finished during a run
    // get a follow-up run.
    void scheduleCullingReconciliation(const std::shared_ptr<kestrum::MediaSession>& session);
    // Ends the current epoch: a pending or running reconciliation has no
    // effect and the recorded writes are forgotten.
    void resetCullingReconciliation();

    // Source scope and narrowing.
    // The source items a tab-wide action works on: in the watch-new-only
    // case only the narrowed ones.
    std::vector<kestrum::SessionCullable> scopedSourceSnapshots() const;
    // The session's statistics as this tab shows them (over the narrowing
    // of a watch-new-only or ingest destination tab). Blocking: call it off
    // the GUI thread with a copy of what it reads, see ScopedStatisticsRequest.
    struct ScopedStatisticsRequest {
        std::optional<std::vector<kestrum::CullableRef>> refs;
        kestrum::MediaStatistics operator()(const kestrum::MediaSession& session) const;
    };
    ScopedStatisticsRequest scopedStatisticsRequest() const;
    // The narrowing operations store the query (always notifying) without
    // re-projecting or resolving it.
    void resetNarrowing();
    void addNarrowingRefs(const std::vector<kestrum::CullableRef>& refs);
    void intersectNarrowingRefs(const std::unordered_set<kestrum::CullableRef>& refs);
    void addIngestedRefsToNarrowing(const std::vector<kestrum::CullableRef>& refs);
    void narrowToIngestedItems(const std::vector<kestrum::SessionCullable>& items);
    // Cancels the running file-information load and records the new one.
    void setFileInfoHydrationTarget(TabTaskHandle task, std::optional<QString> rawRef);

    // Custom order persistence: the folder identifier the order is stored
    // under (none for cameras and tabs without a source), the stored form of
    // the order, and its restoration after a source loaded.
    std::optional<QString> sourceIdentityKey() const;
    std::vector<std::pair<QString, qint64>> customOrderEntries() const;
    void applyStoredCustomOrder(const QHash<QString, qint64>& positionsByItemIdentifier);
    // The stored identifier of an item: its standardized file path for a
    // file URL, else the raw ref itself.
    static QString customOrderItemIdentifier(const QString& rawRef);

    // Resets. cancelBackgroundWork cancels every task of the tab and clears
    // its transient state; resetForNewSource empties the tab before another
    // source loads into it; resetToEmptyTab also forgets the source, the
    // grouping and the filter, and sorts by `defaultSort` (the last tab
    // closing: the tab keeps its id).
    void cancelBackgroundWork();
    void resetForNewSource();
    void resetToEmptyTab(const kestrum::CullableSortDescriptor& defaultSort);
    // Forgets focus, sort and item ids and publishes an empty projection.
    void resetBrowserPresentation();

    // Custom order: beginning numbers every item in its current order (the
    // sort is kept to come back to); ending puts that sort back.
    void beginCustomOrder();
    void endCustomOrder();
    // After a rename: installs the session's items and carries every piece
    // of per-item state (rotations, custom positions, previews, narrowing,
    // inspector targets, browser item ids) over to the new refs.
    void applyRenamedItems(std::vector<kestrum::SessionCullable> sessionItems,
                           std::vector<kestrum::SessionCullable> projectedItems,
                           std::unordered_set<kestrum::CullableRef> missingDetails,
                           const QHash<kestrum::CullableRef, kestrum::CullableRef>& renames);
    bool hasItemsWithIncompleteDetails() const;
    // Items shown; an item shown as two cells counts once.
    qsizetype displayedItemCount() const;
    // The query's items in display order without those a preview hides.
    std::vector<kestrum::SessionCullable> visibleItemsInDisplayOrder() const;

    // Full-view scope.
    std::vector<kestrum::CullableRef> fullViewOrderedRefs(const kestrum::CullableRef& focusedRef) const;
    std::vector<FullViewNavigationGroup>
    fullViewNavigationGroups(const std::vector<kestrum::CullableRef>& orderedRefs) const;
    // The cells of exactly these items; the published snapshot itself when
    // it already is that, else cached while nothing it depends on changed.
    std::shared_ptr<const BrowserSnapshot>
    fullViewPresentationSnapshot(const std::vector<kestrum::CullableRef>& orderedRefs);
    // The refs that have a loaded item, in the given order.
    std::vector<kestrum::CullableRef> loadedRefs(const std::vector<kestrum::CullableRef>& refs) const;
    // The ref itself when `snapshot` shows it, else its collapsed stack's
    // representative, else none.
    std::optional<kestrum::CullableRef> visibleRefForFocus(const kestrum::CullableRef& ref,
                                                           const BrowserSnapshot& snapshot) const;
    // Shown orientation: the pending rotation's target, else the EXIF one.
    kestrum::EXIFData::Orientation displayOrientation(const kestrum::SessionCullable& item) const;
    // Decoded orientation: the pending rotation's target once persisted,
    // else the EXIF one.
    kestrum::EXIFData::Orientation decodedOrientation(const kestrum::SessionCullable& item) const;
    // The rotate command records its target at once; the write's success
    // and failure confirm or drop it only while the target still matches.
    void setPendingRotation(kestrum::EXIFData::Orientation target, const kestrum::CullableRef& ref);
    void discardPendingRotation(kestrum::EXIFData::Orientation target, const kestrum::CullableRef& ref);
    void markPendingRotationPersisted(kestrum::EXIFData::Orientation target, const kestrum::CullableRef& ref);

private:
    // What one reconciliation run fetched (defined where the run is).
    struct CullingReconciliationResult;
    void runCullingReconciliation(const TabTaskHandle& task, quint64 generation,
                                  const std::shared_ptr<kestrum::MediaSession>& session);
    void finishCullingReconciliation(const TabTaskHandle& task, quint64 generation,
                                     const std::shared_ptr<kestrum::MediaSession>& session,
                                     const CullingReconciliationResult& result);
    // True (and the run's task released) when the run's epoch or session is
    // no longer the tab's.
    bool endStaleCullingReconciliation(const TabTaskHandle& task, quint64 generation,
                                       const std::shared_ptr<kestrum::MediaSession>& session);
    // Publishes these cells without re-projecting or animating removals.
    void publishInPlace(std::vector<kestrum::StackDisplayItem> displayItems,
                        std::vector<MediaGridItemPresentation> presentations,
                        std::optional<std::unordered_set<kestrum::CullableRef>> changedRefs);
    // Stores the narrowing refs through the query, always notifying.
    void storeNarrowingRefs(std::optional<std::unordered_set<kestrum::CullableRef>> refs);
    bool liesInIngestDestination(const kestrum::CullableRef& ref) const;
    void clearLoadedSource();
    void clearPreviewsAndCustomOrder();

    std::shared_ptr<const kestrum::Preferences> preferences_;

public:
    // ---- end of item refresh and scope ----

    // ---- Source session support ----
    // Empties the tab of its source, session, items, selection, statistics,
    // folder tree and progress, and shows it connected; keeps its query and
    // view settings and cancels none of its tasks.
    void clearSource();
    // ---- end of source session support ----

signals:
    void sourceSelectionChanged();
    void sourceContextChanged();
    void mediaSessionChanged();
    void hasRejectedCullablesChanged();
    void stackDisplayStateChanged();
    void gridStackExpansionAnimationVersionChanged();
    void fullViewSnapshotVersionChanged();
    void pendingRotationsChanged();
    void isRenamingChanged();
    void pendingBinAssignmentsChanged();
    void itemOperationFailureMessagesChanged();
    void binActivityGroupIDsChanged();
    void pendingBinAssignmentVersionChanged();
    void containerNodesChanged();
    void hasUserEstablishedFocusChanged();
    void lastProjectedSortChanged();
    void browserScrollResetIDChanged();
    void savedGridScrollOffsetChanged();
    void fullViewRepresentationIDChanged();
    void separatesRAWAndNonRAWChanged();
    void browserViewModeChanged();
    void cullableQueryChanged();
    void gridGroupingKeyChanged();
    void visualSimilarityResultChanged();
    void visualSimilaritySourceRevisionChanged();
    void customOrderPositionsChanged();
    void isCustomOrderActiveChanged();
    void sortBeforeCustomOrderChanged();
    void statisticsChanged();
    void connectionStateChanged();
    void hydrationProgressChanged();
    void renameProgressChanged();
    void bulkMetadataWriteRefsByIDChanged();
    void hadCoalescedBulkMetadataSessionUpdateChanged();
    void isWritingBulkMetadataChanged();
    void isLoadingMetadataForSortChanged();
    void fileInfoHydrationRefChanged();
    void fileInfoFullMetadataRequiredRefChanged();
    void isLoadingChanged();
    void isIngestDestinationChanged();
    void ingestDestinationFolderURLChanged();
    void errorMessageChanged();
    void isCameraAccessNoticePresentedChanged();
    void readFailureMessageChanged();
    void gridToastChanged();
    void metadataLoadIssueChanged();
    void filterPresetMatchedRefsChanged();
    void isFilterPresetPreviewActiveChanged();
    void filterPresetPreviewModeChanged();
    void clientSelectionMatchedRefsChanged();
    void clientSelectionReferenceRefsChanged();
    void isClientSelectionPreviewActiveChanged();
    void clientSelectionShowsMatchesOnlyChanged();
    void autoStackTimeGapChanged();
    void autoStackMinimumSizeChanged();
    void autoStackClearsExistingStacksChanged();
    void autoStackPreviewRefsChanged();
    void sessionUpdatesTaskChanged();
    void stableArrivalsTaskChanged();
    void connectionUpdatesTaskChanged();
    void statisticsUpdatesTaskChanged();
    void hydrationTaskChanged();
    void fileInfoHydrationTaskChanged();
    void queryResolutionTaskChanged();
    void gridToastTaskChanged();
    void pendingGridRemovalOrderChanged();
    void sortMetadataLoadingIDChanged();
    void cullingReconciliationGenerationChanged();
    void completedCullingWriteRefsChanged();
    void completedCullingWritesRequireProjectionChanged();
    void cullingReconciliationTaskChanged();
    void vellosetContentDidChangeChanged();

private:
    explicit TabContext(Options options);

    // The GUI-thread tail of a projection: carries the selection into
    // collapsed stacks against the selection of this moment, publishes, and
    // runs the waiting continuations.
    void finishProjection(BrowserProjection projection);
    // Forgets a running projection and its continuations.
    void cancelPendingProjection();
    // The steps of a projection after the projection itself: the snapshot
    // is prepared here, built in the background for `task` and installed on
    // arrival (prepared again when the store published another structure
    // meanwhile); then the continuations run.
    BrowserPublication prepareProjectionPublication(std::vector<kestrum::StackDisplayItem> displayItems,
                                                    std::vector<MediaGridItemPresentation> presentations,
                                                    std::optional<std::unordered_set<kestrum::CullableRef>> changedRefs,
                                                    const std::optional<BrowserSelection>& selection);
    void buildSnapshotInBackground(const TabTaskHandle& task, std::vector<kestrum::StackDisplayItem> displayItems,
                                   std::vector<MediaGridItemPresentation> presentations,
                                   std::optional<std::unordered_set<kestrum::CullableRef>> changedRefs,
                                   const std::optional<BrowserSelection>& selection);
    void runProjectionContinuations();
    void failProjection(const TabTaskHandle& task, std::exception_ptr failure);
    // Replaces the published entries of these items by these versions
    // (with `rebuildsUnchanged`, also where the version is the one shown)
    // and counts `extraRefs` as changed.
    void replacePublishedItems(const QHash<kestrum::CullableRef, kestrum::SessionCullable>& versions,
                               const std::unordered_set<kestrum::CullableRef>& extraRefs, bool rebuildsUnchanged);

    // The shared tail of installing a query result: store it, merge it into
    // the items, re-project and keep the focus after a sort change.
    void installProjectedSnapshots(std::vector<kestrum::SessionCullable> items,
                                   std::unordered_set<kestrum::CullableRef> missingDetails,
                                   const std::optional<std::unordered_set<kestrum::CullableRef>>& changedRefs);

    // Stores `value` and emits `changed` when it differs from `field`.
    template <typename T, typename Changed> bool assign(T& field, T value, Changed changed)
    {
        if (field == value)
            return false;
        field = std::move(value);
        emit(this->*changed)();
        return true;
    }

    // In declaration order of the tab's state.
    const QUuid id_;
    std::optional<MediaSourceSelection> sourceSelection_;
    std::optional<MediaSourceRuntimeContext> sourceContext_;
    std::shared_ptr<kestrum::MediaSession> mediaSession_;
    BrowserStore* browserStore_;
    bool hasRejectedCullables_ = false;
    kestrum::StackDisplayState stackDisplayState_;
    std::optional<qint64> gridStackExpansionAnimationVersion_;
    qint64 fullViewSnapshotVersion_ = 0;
    QHash<kestrum::CullableRef, PendingRotation> pendingRotations_;
    bool isRenaming_ = false;
    QHash<kestrum::CullableRef, PendingBinAssignment> pendingBinAssignments_;
    QHash<QString, QString> itemOperationFailureMessages_;
    QHash<QUuid, QUuid> binActivityGroupIDs_;
    qint64 pendingBinAssignmentVersion_ = 0;
    std::vector<kestrum::MediaEndpointContainerNode> containerNodes_;
    bool hasUserEstablishedFocus_ = false;
    std::optional<kestrum::CullableSortDescriptor> lastProjectedSort_;
    qint64 browserScrollResetID_ = 0;
    double savedGridScrollOffset_ = 0;
    std::optional<QString> fullViewRepresentationID_;
    bool separatesRAWAndNonRAW_;
    BrowserViewMode browserViewMode_;
    kestrum::CullableQuery cullableQuery_;
    GridGroupingKey gridGroupingKey_;
    std::optional<kestrum::VisualSimilarityGroupingResult> visualSimilarityResult_;
    std::optional<qint64> cachedVisualSimilarityInputID_;
    std::optional<kestrum::VisualSimilarityGroupingResult> cachedVisualSimilarityResult_;
    qint64 visualSimilaritySourceRevision_ = 0;
    QHash<QString, qint64> customOrderPositions_;
    bool isCustomOrderActive_ = false;
    std::optional<kestrum::CullableSortDescriptor> sortBeforeCustomOrder_;
    kestrum::MediaStatistics statistics_;
    kestrum::MediaEndpointConnectionState connectionState_;
    std::optional<HydrationProgress> hydrationProgress_;
    std::optional<HydrationProgress> renameProgress_;
    QHash<QUuid, QSet<kestrum::CullableRef>> bulkMetadataWriteRefsByID_;
    bool hadCoalescedBulkMetadataSessionUpdate_ = false;
    bool isWritingBulkMetadata_ = false;
    bool isLoadingMetadataForSort_ = false;
    std::optional<QString> fileInfoHydrationRef_;
    std::optional<QString> fileInfoFullMetadataRequiredRef_;
    bool isLoading_ = false;
    bool isIngestDestination_ = false;
    std::optional<QUrl> ingestDestinationFolderURL_;
    std::optional<QString> errorMessage_;
    bool isCameraAccessNoticePresented_ = false;
    std::optional<QString> readFailureMessage_;
    std::optional<GridToast> gridToast_;
    std::optional<MetadataLoadIssue> metadataLoadIssue_;
    QSet<QString> filterPresetMatchedRefs_;
    bool isFilterPresetPreviewActive_ = false;
    FilterPresetPreviewMode filterPresetPreviewMode_ = FilterPresetPreviewMode::dimNonMatches;
    QSet<QString> clientSelectionMatchedRefs_;
    QStringList clientSelectionReferenceRefs_;
    bool isClientSelectionPreviewActive_ = false;
    bool clientSelectionShowsMatchesOnly_ = false;
    double autoStackTimeGap_ = 2.0;
    qint64 autoStackMinimumSize_ = 2;
    bool autoStackClearsExistingStacks_ = false;
    QSet<QString> autoStackPreviewRefs_;
    std::optional<FullViewPresentationSnapshotCache> fullViewPresentationSnapshotCache_;
    TabTaskHandle sessionUpdatesTask_;
    TabTaskHandle stableArrivalsTask_;
    TabTaskHandle connectionUpdatesTask_;
    TabTaskHandle statisticsUpdatesTask_;
    TabTaskHandle hydrationTask_;
    TabTaskHandle fileInfoHydrationTask_;
    TabTaskHandle queryResolutionTask_;
    TabTaskHandle gridToastTask_;
    std::optional<std::vector<BrowserItemID>> pendingGridRemovalOrder_;
    std::optional<QUuid> sortMetadataLoadingID_;
    quint64 cullingReconciliationGeneration_ = 0;
    QSet<kestrum::CullableRef> completedCullingWriteRefs_;
    bool completedCullingWritesRequireProjection_ = false;
    TabTaskHandle cullingReconciliationTask_;
    std::function<void()> vellosetContentDidChange_;
    // The projection running in the background, the changed refs of the
    // requests it stands for (none: any item) and what runs once it lands.
    TabTaskHandle projectionTask_;
    std::optional<std::unordered_set<kestrum::CullableRef>> pendingProjectionChangedRefs_;
    std::vector<std::function<void()>> projectionContinuations_;
    // Items refreshed in place while the projection ran: their new versions
    // go into its result on arrival.
    std::unordered_set<kestrum::CullableRef> refsRefreshedWhileProjecting_;
};

} // namespace vantrel
