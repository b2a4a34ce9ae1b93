#include "app/tabs/TabContext.h"

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/PathText.h"
#include "app/browser/BrowserStore.h"

#include <QCoreApplication>
#include <QThread>

namespace vantrel {

namespace {

// Counters of the tab grow by one and wrap around instead of overflowing.
qint64 nextCount(qint64 value)
{
    return qint64(quint64(value) + 1);
}

} // namespace

std::shared_ptr<TabContext> TabContext::create(Options options)
{
    return std::shared_ptr<TabContext>(new TabContext(std::move(options)), [](TabContext* tab) {
        if (QThread::currentThread() == tab->thread())
            delete tab;
        else
            tab->deleteLater();
    });
}

TabContext::TabContext(Options options)
    : id_(options.id), sourceSelection_(std::move(options.sourceSelection)), browserStore_(new BrowserStore(this)),
      lastProjectedSort_(options.sort), separatesRAWAndNonRAW_(options.separatesRAWAndNonRAW),
      browserViewMode_(options.browserViewMode), cullableQuery_{std::move(options.filter), options.sort, std::nullopt},
      gridGroupingKey_(options.gridGroupingKey)
{
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
}

TabContext::~TabContext() = default;

void TabContext::setSourceSelection(std::optional<MediaSourceSelection> selection)
{
    sourceSelection_ = std::move(selection);
    emit sourceSelectionChanged();
}

void TabContext::setSourceContext(std::optional<MediaSourceRuntimeContext> context)
{
    sourceContext_ = std::move(context);
    emit sourceContextChanged();
}

void TabContext::setMediaSession(std::shared_ptr<kestrum::MediaSession> session)
{
    const bool changed = session != mediaSession_;
    mediaSession_ = std::move(session);
    emit mediaSessionChanged();
    if (!changed)
        return;
    browserStore_->bumpReconciliationGeneration();
    setItemOperationFailureMessages({});
}

BrowserStore* TabContext::replaceCullableQuery(kestrum::FilterConfig filter, kestrum::CullableSortDescriptor sort,
                                               std::optional<std::unordered_set<kestrum::CullableRef>> narrowingRefs)
{
    kestrum::CullableQuery query{std::move(filter), std::move(sort), std::move(narrowingRefs)};
    const bool changed = !(query == cullableQuery_);
    cullableQuery_ = std::move(query);
    if (!changed)
        return nullptr;
    browserStore_->bumpReconciliationGeneration();
    return browserStore_;
}

BrowserStore* TabContext::setCullableQuery(kestrum::FilterConfig filter, kestrum::CullableSortDescriptor sort,
                                           std::optional<std::unordered_set<kestrum::CullableRef>> narrowingRefs)
{
    BrowserStore* store = replaceCullableQuery(std::move(filter), std::move(sort), std::move(narrowingRefs));
    if (store)
        emit cullableQueryChanged();
    return store;
}

BrowserStore* TabContext::modifyCullableQuery(const std::function<void(kestrum::CullableQuery&)>& change)
{
    kestrum::CullableQuery query = cullableQuery_;
    change(query);
    BrowserStore* store =
        replaceCullableQuery(std::move(query.filter), std::move(query.sort), std::move(query.narrowingRefs));
    emit cullableQueryChanged();
    return store;
}

void TabContext::modifyStackDisplayState(const std::function<void(kestrum::StackDisplayState&)>& change)
{
    change(stackDisplayState_);
    emit stackDisplayStateChanged();
}

void TabContext::incrementFullViewSnapshotVersion()
{
    fullViewSnapshotVersion_ = nextCount(fullViewSnapshotVersion_);
    emit fullViewSnapshotVersionChanged();
}

void TabContext::incrementBrowserScrollResetID()
{
    browserScrollResetID_ = nextCount(browserScrollResetID_);
    emit browserScrollResetIDChanged();
}

void TabContext::incrementVisualSimilaritySourceRevision()
{
    visualSimilaritySourceRevision_ = nextCount(visualSimilaritySourceRevision_);
    emit visualSimilaritySourceRevisionChanged();
}

void TabContext::incrementPendingBinAssignmentVersion()
{
    pendingBinAssignmentVersion_ = nextCount(pendingBinAssignmentVersion_);
    emit pendingBinAssignmentVersionChanged();
}

void TabContext::clearItemOperationFailureMessages(const std::vector<kestrum::CullableRef>& refs)
{
    QHash<QString, QString> messages = itemOperationFailureMessages_;
    for (const kestrum::CullableRef& ref : refs)
        messages.remove(ref.rawValue);
    setItemOperationFailureMessages(std::move(messages));
}

void TabContext::setBrowserViewMode(BrowserViewMode mode)
{
    if (!assign(browserViewMode_, mode, &TabContext::browserViewModeChanged))
        return;
    if (mode == BrowserViewMode::list && isCustomOrderActive_)
        setIsCustomOrderActive(false);
    applyProjection();
}

void TabContext::setSeparatesRAWAndNonRAW(bool separates)
{
    if (assign(separatesRAWAndNonRAW_, separates, &TabContext::separatesRAWAndNonRAWChanged) &&
        browserViewMode_ == BrowserViewMode::grid)
        applyProjection();
}

void TabContext::setGridGroupingKey(GridGroupingKey key)
{
    if (!assign(gridGroupingKey_, key, &TabContext::gridGroupingKeyChanged))
        return;
    if (key != GridGroupingKey::visualSimilarity && visualSimilarityResult_)
        setVisualSimilarityResult(std::nullopt);
    applyProjection();
}

void TabContext::setFilterPresetPreviewMode(FilterPresetPreviewMode mode)
{
    if (assign(filterPresetPreviewMode_, mode, &TabContext::filterPresetPreviewModeChanged))
        applyProjection();
}

void TabContext::setVellosetContentDidChange(std::function<void()> callback)
{
    vellosetContentDidChange_ = std::move(callback);
    emit vellosetContentDidChangeChanged();
}

bool TabContext::showsSeparateRepresentations() const
{
    return browserViewMode_ == BrowserViewMode::grid && separatesRAWAndNonRAW_;
}

bool TabContext::allowsStacking() const
{
    return browserViewMode_ == BrowserViewMode::grid && !separatesRAWAndNonRAW_ &&
           gridGroupingKey_ != GridGroupingKey::visualSimilarity;
}

bool TabContext::displaysStacks() const
{
    return browserViewMode_ == BrowserViewMode::grid && !showsSeparateRepresentations() &&
           (gridGroupingKey_ == GridGroupingKey::none || gridGroupingKey_ == GridGroupingKey::stack);
}

bool TabContext::isVisualSimilarityGroupingPending() const
{
    if (browserViewMode_ != BrowserViewMode::grid || gridGroupingKey_ != GridGroupingKey::visualSimilarity)
        return false;
    if (!sourceContext_ || !sourceContext_->endpoint ||
        sourceContext_->endpoint->kind() != kestrum::MediaEndpointKind::filesystem)
        return false;
    return !visualSimilarityResult_ && !browserStore_->projectedSnapshots().empty();
}

std::optional<QString> TabContext::sourceIconName() const
{
    if (!sourceSelection_)
        return std::nullopt;
    const MediaSourceSelection::Source& source = sourceSelection_->source;
    if (std::holds_alternative<MediaSourceSelection::ApplePhotos>(source))
        return QStringLiteral("Icon-ApplePhotos");
    if (std::holds_alternative<MediaSourceSelection::Camera>(source))
        return std::nullopt;
    if (std::holds_alternative<MediaSourceSelection::FTP>(source))
        return QStringLiteral("Icon-FTP");
    const auto& folder = std::get<MediaSourceSelection::Filesystem>(source);
    if (sourceSelection_->id.startsWith(QLatin1String("network:")) ||
        kestrum::FilesystemEndpoint::isNetworkBackedPath(folder.folderURL.toLocalFile()))
        return QStringLiteral("Icon-NAS");
    return QStringLiteral("Icon-Folder");
}

bool TabContext::isWatchNewOnlyFTPTab() const
{
    if (!sourceSelection_)
        return false;
    const auto* ftp = std::get_if<MediaSourceSelection::FTP>(&sourceSelection_->source);
    return ftp && ftp->mode == FTPSourceOpenMode::watchNewOnly;
}

void TabContext::setHasRejectedCullables(bool hasRejected)
{
    assign(hasRejectedCullables_, hasRejected, &TabContext::hasRejectedCullablesChanged);
}

void TabContext::setStackDisplayState(kestrum::StackDisplayState state)
{
    assign(stackDisplayState_, std::move(state), &TabContext::stackDisplayStateChanged);
}

void TabContext::setGridStackExpansionAnimationVersion(std::optional<qint64> version)
{
    assign(gridStackExpansionAnimationVersion_, version, &TabContext::gridStackExpansionAnimationVersionChanged);
}

void TabContext::setPendingRotations(QHash<kestrum::CullableRef, PendingRotation> rotations)
{
    assign(pendingRotations_, std::move(rotations), &TabContext::pendingRotationsChanged);
}

void TabContext::setIsRenaming(bool renaming)
{
    assign(isRenaming_, renaming, &TabContext::isRenamingChanged);
}

void TabContext::setPendingBinAssignments(QHash<kestrum::CullableRef, PendingBinAssignment> assignments)
{
    assign(pendingBinAssignments_, std::move(assignments), &TabContext::pendingBinAssignmentsChanged);
}

void TabContext::setItemOperationFailureMessages(QHash<QString, QString> messages)
{
    assign(itemOperationFailureMessages_, std::move(messages), &TabContext::itemOperationFailureMessagesChanged);
}

void TabContext::setBinActivityGroupIDs(QHash<QUuid, QUuid> groupIDs)
{
    assign(binActivityGroupIDs_, std::move(groupIDs), &TabContext::binActivityGroupIDsChanged);
}

void TabContext::setContainerNodes(std::vector<kestrum::MediaEndpointContainerNode> nodes)
{
    assign(containerNodes_, std::move(nodes), &TabContext::containerNodesChanged);
}

void TabContext::setHasUserEstablishedFocus(bool established)
{
    assign(hasUserEstablishedFocus_, established, &TabContext::hasUserEstablishedFocusChanged);
}

void TabContext::setLastProjectedSort(std::optional<kestrum::CullableSortDescriptor> sort)
{
    assign(lastProjectedSort_, std::move(sort), &TabContext::lastProjectedSortChanged);
}

void TabContext::setSavedGridScrollOffset(double offset)
{
    assign(savedGridScrollOffset_, offset, &TabContext::savedGridScrollOffsetChanged);
}

void TabContext::setFullViewRepresentationID(std::optional<QString> representationID)
{
    assign(fullViewRepresentationID_, std::move(representationID), &TabContext::fullViewRepresentationIDChanged);
}

void TabContext::setPendingGridRemovalOrder(std::optional<std::vector<BrowserItemID>> order)
{
    assign(pendingGridRemovalOrder_, std::move(order), &TabContext::pendingGridRemovalOrderChanged);
}

void TabContext::setVisualSimilarityResult(std::optional<kestrum::VisualSimilarityGroupingResult> result)
{
    assign(visualSimilarityResult_, std::move(result), &TabContext::visualSimilarityResultChanged);
}

void TabContext::setCustomOrderPositions(QHash<QString, qint64> positions)
{
    assign(customOrderPositions_, std::move(positions), &TabContext::customOrderPositionsChanged);
}

void TabContext::setIsCustomOrderActive(bool active)
{
    assign(isCustomOrderActive_, active, &TabContext::isCustomOrderActiveChanged);
}

void TabContext::setSortBeforeCustomOrder(std::optional<kestrum::CullableSortDescriptor> sort)
{
    assign(sortBeforeCustomOrder_, std::move(sort), &TabContext::sortBeforeCustomOrderChanged);
}

void TabContext::setFilterPresetMatchedRefs(QSet<QString> rawRefs)
{
    assign(filterPresetMatchedRefs_, std::move(rawRefs), &TabContext::filterPresetMatchedRefsChanged);
}

void TabContext::setIsFilterPresetPreviewActive(bool active)
{
    assign(isFilterPresetPreviewActive_, active, &TabContext::isFilterPresetPreviewActiveChanged);
}

void TabContext::setClientSelectionMatchedRefs(QSet<QString> rawRefs)
{
    assign(clientSelectionMatchedRefs_, std::move(rawRefs), &TabContext::clientSelectionMatchedRefsChanged);
}

void TabContext::setClientSelectionReferenceRefs(QStringList rawRefs)
{
    assign(clientSelectionReferenceRefs_, std::move(rawRefs), &TabContext::clientSelectionReferenceRefsChanged);
}

void TabContext::setIsClientSelectionPreviewActive(bool active)
{
    assign(isClientSelectionPreviewActive_, active, &TabContext::isClientSelectionPreviewActiveChanged);
}

void TabContext::setClientSelectionShowsMatchesOnly(bool matchesOnly)
{
    assign(clientSelectionShowsMatchesOnly_, matchesOnly, &TabContext::clientSelectionShowsMatchesOnlyChanged);
}

void TabContext::setAutoStackTimeGap(double seconds)
{
    assign(autoStackTimeGap_, seconds, &TabContext::autoStackTimeGapChanged);
}

void TabContext::setAutoStackMinimumSize(qint64 size)
{
    assign(autoStackMinimumSize_, size, &TabContext::autoStackMinimumSizeChanged);
}

void TabContext::setAutoStackClearsExistingStacks(bool clears)
{
    assign(autoStackClearsExistingStacks_, clears, &TabContext::autoStackClearsExistingStacksChanged);
}

void TabContext::setAutoStackPreviewRefs(QSet<QString> rawRefs)
{
    assign(autoStackPreviewRefs_, std::move(rawRefs), &TabContext::autoStackPreviewRefsChanged);
}

void TabContext::setStatistics(kestrum::MediaStatistics statistics)
{
    assign(statistics_, std::move(statistics), &TabContext::statisticsChanged);
}

void TabContext::setConnectionState(kestrum::MediaEndpointConnectionState state)
{
    assign(connectionState_, std::move(state), &TabContext::connectionStateChanged);
}

void TabContext::setIsLoading(bool loading)
{
    assign(isLoading_, loading, &TabContext::isLoadingChanged);
}

void TabContext::setHydrationProgress(std::optional<HydrationProgress> progress)
{
    assign(hydrationProgress_, std::move(progress), &TabContext::hydrationProgressChanged);
}

void TabContext::setRenameProgress(std::optional<HydrationProgress> progress)
{
    assign(renameProgress_, std::move(progress), &TabContext::renameProgressChanged);
}

void TabContext::setBulkMetadataWriteRefsByID(QHash<QUuid, QSet<kestrum::CullableRef>> refsByID)
{
    assign(bulkMetadataWriteRefsByID_, std::move(refsByID), &TabContext::bulkMetadataWriteRefsByIDChanged);
}

void TabContext::setHadCoalescedBulkMetadataSessionUpdate(bool coalesced)
{
    assign(hadCoalescedBulkMetadataSessionUpdate_, coalesced,
           &TabContext::hadCoalescedBulkMetadataSessionUpdateChanged);
}

void TabContext::setIsWritingBulkMetadata(bool writing)
{
    assign(isWritingBulkMetadata_, writing, &TabContext::isWritingBulkMetadataChanged);
}

void TabContext::setIsLoadingMetadataForSort(bool loading)
{
    assign(isLoadingMetadataForSort_, loading, &TabContext::isLoadingMetadataForSortChanged);
}

void TabContext::setSortMetadataLoadingID(std::optional<QUuid> loadingID)
{
    assign(sortMetadataLoadingID_, std::move(loadingID), &TabContext::sortMetadataLoadingIDChanged);
}

void TabContext::setFileInfoHydrationRef(std::optional<QString> rawRef)
{
    assign(fileInfoHydrationRef_, std::move(rawRef), &TabContext::fileInfoHydrationRefChanged);
}

void TabContext::setFileInfoFullMetadataRequiredRef(std::optional<QString> rawRef)
{
    assign(fileInfoFullMetadataRequiredRef_, std::move(rawRef), &TabContext::fileInfoFullMetadataRequiredRefChanged);
}

void TabContext::setIsIngestDestination(bool isDestination)
{
    assign(isIngestDestination_, isDestination, &TabContext::isIngestDestinationChanged);
}

void TabContext::setIngestDestinationFolderURL(std::optional<QUrl> folderURL)
{
    assign(ingestDestinationFolderURL_, std::move(folderURL), &TabContext::ingestDestinationFolderURLChanged);
}

void TabContext::setErrorMessage(std::optional<QString> message)
{
    assign(errorMessage_, std::move(message), &TabContext::errorMessageChanged);
}

void TabContext::setIsCameraAccessNoticePresented(bool presented)
{
    assign(isCameraAccessNoticePresented_, presented, &TabContext::isCameraAccessNoticePresentedChanged);
}

void TabContext::setReadFailureMessage(std::optional<QString> message)
{
    assign(readFailureMessage_, std::move(message), &TabContext::readFailureMessageChanged);
}

void TabContext::setGridToast(std::optional<GridToast> toast)
{
    assign(gridToast_, std::move(toast), &TabContext::gridToastChanged);
}

void TabContext::setMetadataLoadIssue(std::optional<MetadataLoadIssue> issue)
{
    assign(metadataLoadIssue_, std::move(issue), &TabContext::metadataLoadIssueChanged);
}

void TabContext::setCullingReconciliationGeneration(quint64 generation)
{
    assign(cullingReconciliationGeneration_, generation, &TabContext::cullingReconciliationGenerationChanged);
}

void TabContext::setCompletedCullingWriteRefs(QSet<kestrum::CullableRef> refs)
{
    assign(completedCullingWriteRefs_, std::move(refs), &TabContext::completedCullingWriteRefsChanged);
}

void TabContext::setCompletedCullingWritesRequireProjection(bool required)
{
    assign(completedCullingWritesRequireProjection_, required,
           &TabContext::completedCullingWritesRequireProjectionChanged);
}

void TabContext::setSessionUpdatesTask(TabTaskHandle task)
{
    assign(sessionUpdatesTask_, std::move(task), &TabContext::sessionUpdatesTaskChanged);
}

void TabContext::setStableArrivalsTask(TabTaskHandle task)
{
    assign(stableArrivalsTask_, std::move(task), &TabContext::stableArrivalsTaskChanged);
}

void TabContext::setConnectionUpdatesTask(TabTaskHandle task)
{
    assign(connectionUpdatesTask_, std::move(task), &TabContext::connectionUpdatesTaskChanged);
}

void TabContext::setStatisticsUpdatesTask(TabTaskHandle task)
{
    assign(statisticsUpdatesTask_, std::move(task), &TabContext::statisticsUpdatesTaskChanged);
}

void TabContext::setHydrationTask(TabTaskHandle task)
{
    assign(hydrationTask_, std::move(task), &TabContext::hydrationTaskChanged);
}

void TabContext::setFileInfoHydrationTask(TabTaskHandle task)
{
    assign(fileInfoHydrationTask_, std::move(task), &TabContext::fileInfoHydrationTaskChanged);
}

void TabContext::setQueryResolutionTask(TabTaskHandle task)
{
    assign(queryResolutionTask_, std::move(task), &TabContext::queryResolutionTaskChanged);
}

void TabContext::setGridToastTask(TabTaskHandle task)
{
    assign(gridToastTask_, std::move(task), &TabContext::gridToastTaskChanged);
}

void TabContext::setCullingReconciliationTask(TabTaskHandle task)
{
    assign(cullingReconciliationTask_, std::move(task), &TabContext::cullingReconciliationTaskChanged);
}

void TabContext::refreshGridGrouping()
{
    // Sections arrive with the grid; the tab has none to rebuild yet.
}

} // namespace vantrel
