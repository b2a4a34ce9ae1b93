#include "app/tabs/TabContext.h"

#include "app/browser/BrowserProjection.h"
#include "app/browser/BrowserProjectionResolution.h"
#include "app/browser/BrowserStore.h"
#include "app/browser/DateTimeDisplayFormatter.h"
#include "app/common/BackgroundCall.h"

namespace vantrel {

namespace {

bool anyRejected(const std::vector<kestrum::StackDisplayItem>& items)
{
    return std::any_of(items.begin(), items.end(),
                       [](const kestrum::StackDisplayItem& item) { return item.snapshot.isRejected(); });
}

} // namespace

namespace {

// The union of two sets of changed refs; none stands for every item.
std::optional<std::unordered_set<kestrum::CullableRef>>
mergeChangedRefs(std::optional<std::unordered_set<kestrum::CullableRef>> pending,
                 const std::optional<std::unordered_set<kestrum::CullableRef>>& next)
{
    if (!pending || !next)
        return std::nullopt;
    pending->insert(next->begin(), next->end());
    return pending;
}

} // namespace

void TabContext::applyProjection(const std::optional<std::unordered_set<kestrum::CullableRef>>& changedRefs,
                                 std::function<void()> then)
{
    // A newer request supersedes the running one and publishes for both.
    const bool wasPending = isProjectionPending();
    if (projectionTask_) {
        projectionTask_->cancel();
        projectionTask_ = nullptr;
    }
    pendingProjectionChangedRefs_ =
        wasPending ? mergeChangedRefs(std::move(pendingProjectionChangedRefs_), changedRefs) : changedRefs;
    if (then)
        projectionContinuations_.push_back(std::move(then));
    prunePendingRotations();

    BrowserProjectionInput input;
    input.projectedSnapshots = browserStore_->projectedSnapshots();
    input.allSnapshots = browserStore_->sourceSnapshots();
    input.viewMode = browserViewMode_;
    input.separatesRAWAndNonRAW = separatesRAWAndNonRAW_;
    input.groupingKey = gridGroupingKey_;
    input.stackDisplayState = stackDisplayState_;
    input.customOrderPositions = customOrderPositions_;
    input.isCustomOrderActive = isCustomOrderActive_;
    input.filterPresetMatchedRefs = filterPresetMatchedRefs_;
    input.isFilterPresetPreviewActive = isFilterPresetPreviewActive_;
    input.filterPresetPreviewMode = filterPresetPreviewMode_;
    input.clientSelectionMatchedRefs = clientSelectionMatchedRefs_;
    input.clientSelectionReferenceRefs = clientSelectionReferenceRefs_;
    input.isClientSelectionPreviewActive = isClientSelectionPreviewActive_;
    input.clientSelectionShowsMatchesOnly = clientSelectionShowsMatchesOnly_;
    input.autoStackPreviewRefs = autoStackPreviewRefs_;
    input.pendingRotations = pendingRotations_;

    if (std::max(input.projectedSnapshots.size(), input.allSnapshots.size()) < backgroundProjectionThreshold) {
        refsRefreshedWhileProjecting_.clear();
        finishProjection(BrowserProjection::project(input));
        return;
    }
    const TabTaskHandle task = TabTask::make();
    projectionTask_ = task;
    runInBackground(
        this, task->stopToken(),
        [input = std::move(input)](std::stop_token) { return BrowserProjection::project(input); },
        [this, task](BrowserProjection projection) {
            if (projectionTask_ == task)
                finishProjection(std::move(projection));
        },
        [this, task](std::exception_ptr failure) { failProjection(task, failure); });
}

void TabContext::failProjection(const TabTaskHandle& task, std::exception_ptr failure)
{
    if (projectionTask_ != task)
        return;
    projectionTask_ = nullptr;
    refsRefreshedWhileProjecting_.clear();
    projectionContinuations_.clear();
    backgroundcall_detail::reportUnhandledFailure(failure);
}

void TabContext::cancelPendingProjection()
{
    if (projectionTask_)
        projectionTask_->cancel();
    projectionTask_ = nullptr;
    pendingProjectionChangedRefs_.reset();
    projectionContinuations_.clear();
    refsRefreshedWhileProjecting_.clear();
}

void TabContext::finishProjection(BrowserProjection projection)
{
    // Items refreshed in place while the projection ran show their new
    // versions.
    if (!refsRefreshedWhileProjecting_.empty()) {
        const auto& stored = browserStore_->sourceSnapshotsByRef();
        for (size_t index = 0; index < projection.displayItems.size(); ++index) {
            kestrum::StackDisplayItem& item = projection.displayItems[index];
            const kestrum::CullableRef ref = item.snapshot.cullable.ref;
            if (!refsRefreshedWhileProjecting_.contains(ref))
                continue;
            if (const auto version = stored.constFind(ref); version != stored.constEnd())
                item.snapshot = *version;
            if (index >= projection.presentations.size())
                continue;
            const MediaGridItemPresentation& old = projection.presentations[index];
            const auto rotation = pendingRotations_.constFind(ref);
            projection.presentations[index] = MediaGridItemPresentation::fromDisplayItem(
                item, old.position, old.displayIndex, old.isDimmedByFilterPreset, old.isAutoStackPreview,
                rotation != pendingRotations_.constEnd() ? std::optional<PendingRotation>(*rotation) : std::nullopt,
                old.representedAsset);
        }
        refsRefreshedWhileProjecting_.clear();
    }
    setStackDisplayState(projection.stackDisplayState);

    // A selected item hidden in a collapsed stack stays selected, and the
    // stack's representative joins the selection. The stack of a selected
    // item is the one it is in now, else the one it was shown in.
    const QSet<QString>& selected = browserStore_->selectedRawRefsCache();
    const auto published = browserStore_->snapshot();
    QHash<QString, QString> selectedStackIDs;
    for (const QString& rawRef : selected) {
        QString stackID = projection.stackIDByRef.value(rawRef);
        if (stackID.isEmpty()) {
            const auto index = published->indexOf(published->browserItemIDByRawRef().value(rawRef));
            if (index && size_t(*index) < published->displayItems().size())
                if (const auto& stack = published->displayItems()[size_t(*index)].stack)
                    stackID = stack->id;
        }
        if (!stackID.isEmpty())
            selectedStackIDs.insert(rawRef, stackID);
    }
    QSet<QString> nextSelected = selected;
    if (!selectedStackIDs.isEmpty()) {
        QSet<QString> shownMembers;
        QHash<QString, QString> representatives;
        for (const kestrum::StackDisplayItem& item : projection.displayItems) {
            if (!item.stack)
                continue;
            shownMembers.insert(item.snapshot.cullable.ref.rawValue);
            if (item.isStackRepresentative && !representatives.contains(item.stack->id))
                representatives.insert(item.stack->id, item.snapshot.cullable.ref.rawValue);
        }
        for (auto member = selectedStackIDs.constBegin(); member != selectedStackIDs.constEnd(); ++member) {
            if (shownMembers.contains(member.key()))
                continue;
            if (const auto representative = representatives.constFind(member.value());
                representative != representatives.constEnd())
                nextSelected.insert(*representative);
        }
    }
    std::optional<BrowserSelection> selection;
    if (nextSelected != selected)
        selection = browserStore_->selectionForRawRefs(nextSelected, browserStore_->selectionAnchorRawRefCache());
    auto changedRefs = std::move(pendingProjectionChangedRefs_);
    pendingProjectionChangedRefs_.reset();
    if (const TabTaskHandle task = projectionTask_) {
        buildSnapshotInBackground(task, std::move(projection.displayItems), std::move(projection.presentations),
                                  std::move(changedRefs), selection);
        return;
    }
    publishProjection(std::move(projection.displayItems), std::move(projection.presentations), changedRefs, selection);
    runProjectionContinuations();
}

void TabContext::runProjectionContinuations()
{
    // A continuation may request the next projection (and queue its own).
    std::vector<std::function<void()>> continuations;
    continuations.swap(projectionContinuations_);
    for (const std::function<void()>& continuation : continuations)
        continuation();
}

BrowserPublication
TabContext::prepareProjectionPublication(std::vector<kestrum::StackDisplayItem> displayItems,
                                         std::vector<MediaGridItemPresentation> presentations,
                                         std::optional<std::unordered_set<kestrum::CullableRef>> changedRefs,
                                         const std::optional<BrowserSelection>& selection)
{
    std::vector<BrowserItemID> previousOrder;
    if (pendingGridRemovalOrder_) {
        previousOrder = *pendingGridRemovalOrder_;
        setPendingGridRemovalOrder(std::nullopt);
    } else {
        previousOrder = browserStore_->snapshot()->browserItemIDs();
    }
    // Date sections are titled with the display settings of this moment.
    browserStore_->setDateSectionContext(DateSectionContext{
        preferences_ ? DateTimeDisplayFormatter::settingsFromPreferences(*preferences_) : DateTimeDisplaySettings{},
        QLocale()});
    return browserStore_->preparePublication(std::move(displayItems), std::move(presentations), gridGroupingKey_,
                                             cullableQuery_.sort.order, visualSimilarityResult_, std::move(changedRefs),
                                             true, previousOrder, selection);
}

void TabContext::publishProjection(std::vector<kestrum::StackDisplayItem> displayItems,
                                   std::vector<MediaGridItemPresentation> presentations,
                                   const std::optional<std::unordered_set<kestrum::CullableRef>>& changedRefs,
                                   const std::optional<BrowserSelection>& selection)
{
    const bool hasRejected = anyRejected(displayItems);
    BrowserPublication publication =
        prepareProjectionPublication(std::move(displayItems), std::move(presentations), changedRefs, selection);
    std::shared_ptr<const BrowserSnapshot> built = publication.buildSnapshot();
    const std::optional<bool> fellBack = browserStore_->installPublication(std::move(publication), std::move(built));
    Q_ASSERT(fellBack);
    if (fellBack.value_or(false))
        setSavedGridScrollOffset(0);
    setHasRejectedCullables(hasRejected);
}

void TabContext::buildSnapshotInBackground(const TabTaskHandle& task,
                                           std::vector<kestrum::StackDisplayItem> displayItems,
                                           std::vector<MediaGridItemPresentation> presentations,
                                           std::optional<std::unordered_set<kestrum::CullableRef>> changedRefs,
                                           const std::optional<BrowserSelection>& selection)
{
    const bool hasRejected = anyRejected(displayItems);
    auto publication = std::make_shared<BrowserPublication>(
        prepareProjectionPublication(std::move(displayItems), std::move(presentations), changedRefs, selection));
    runInBackground(
        this, task->stopToken(), [publication](std::stop_token) { return publication->buildSnapshot(); },
        [this, task, publication, hasRejected,
         changedRefs = std::move(changedRefs)](std::shared_ptr<const BrowserSnapshot> built) mutable {
            if (projectionTask_ != task)
                return;
            const std::optional<bool> fellBack = browserStore_->installPublication(std::move(*publication), built);
            if (!fellBack) {
                // The store published another structure meanwhile: these
                // entries are prepared again against it.
                buildSnapshotInBackground(task, built->displayItems(), built->presentations(), std::move(changedRefs),
                                          std::nullopt);
                return;
            }
            projectionTask_ = nullptr;
            if (*fellBack)
                setSavedGridScrollOffset(0);
            setHasRejectedCullables(hasRejected);
            // Items refreshed in place while the snapshot was built show
            // their new versions.
            if (!refsRefreshedWhileProjecting_.empty())
                refreshStoredVersions(std::exchange(refsRefreshedWhileProjecting_, {}));
            runProjectionContinuations();
        },
        [this, task](std::exception_ptr failure) { failProjection(task, failure); });
}

void TabContext::refreshPresentations(const std::unordered_set<kestrum::CullableRef>& refs)
{
    if (isProjectionPending())
        refsRefreshedWhileProjecting_.insert(refs.begin(), refs.end());
    auto published = browserStore_->snapshot();
    const auto& displayItems = published->displayItems();
    const auto& presentations = published->presentations();
    std::vector<BrowserSnapshot::EntryReplacement> replacements;
    std::unordered_set<kestrum::CullableRef> changed;
    for (size_t index = 0; index < presentations.size() && index < displayItems.size(); ++index) {
        const kestrum::StackDisplayItem& item = displayItems[index];
        if (!refs.contains(item.snapshot.cullable.ref))
            continue;
        const MediaGridItemPresentation& old = presentations[index];
        const auto rotation = pendingRotations_.constFind(item.snapshot.cullable.ref);
        replacements.push_back(
            {index, item,
             MediaGridItemPresentation::fromDisplayItem(
                 item, qint64(index), old.displayIndex, old.isDimmedByFilterPreset, old.isAutoStackPreview,
                 rotation != pendingRotations_.constEnd() ? std::optional<PendingRotation>(*rotation) : std::nullopt,
                 old.representedAsset)});
        changed.insert(item.snapshot.cullable.ref);
    }
    if (changed.empty())
        return;
    const bool rejected = anyRejected(displayItems);
    // Unshared, the published lists are reused rather than copied.
    published.reset();
    browserStore_->publishReplacedEntries(std::move(replacements), gridGroupingKey_, cullableQuery_.sort.order,
                                          visualSimilarityResult_, std::move(changed));
    setHasRejectedCullables(rejected);
}

void TabContext::prunePendingRotations()
{
    if (pendingRotations_.isEmpty())
        return;
    const QList<kestrum::CullableRef> refs = pendingRotations_.keys();
    for (const kestrum::CullableRef& ref : refs) {
        const PendingRotation rotation = pendingRotations_.value(ref);
        if (!rotation.isPersisted)
            continue;
        const auto item = browserStore_->sourceSnapshotsByRef().constFind(ref);
        if (item == browserStore_->sourceSnapshotsByRef().constEnd() || !item->details || !item->details->exif)
            continue;
        const auto& orientation = item->details->exif->data.orientation;
        if (!orientation || *orientation != rotation.target)
            continue;
        QHash<kestrum::CullableRef, PendingRotation> rotations = pendingRotations_;
        rotations.remove(ref);
        setPendingRotations(std::move(rotations));
    }
}

bool TabContext::validateProjectionResolution(const BrowserProjectionResolution& resolution)
{
    if (!mediaSession_ || mediaSession_ != resolution.session)
        return false;
    if (!(cullableQuery_ == resolution.query))
        return false;
    if (resolution.token.generation != browserStore_->reconciliationGeneration())
        return false;
    browserStore_->bumpReconciliationGeneration();
    return true;
}

void TabContext::installProjectedSnapshots(std::vector<kestrum::SessionCullable> items,
                                           std::unordered_set<kestrum::CullableRef> missingDetails,
                                           const std::optional<std::unordered_set<kestrum::CullableRef>>& changedRefs)
{
    browserStore_->setProjectedSnapshots(std::move(items));
    browserStore_->setProjectionMissingDetails(std::move(missingDetails));
    browserStore_->mergeProjectedSnapshots();
    incrementFullViewSnapshotVersion();
    applyProjection(changedRefs, [this] { focusFirstItemAfterSortChange(); });
}

void TabContext::applyProjectedSnapshots(std::vector<kestrum::SessionCullable> items,
                                         std::unordered_set<kestrum::CullableRef> missingDetails,
                                         const std::optional<std::unordered_set<kestrum::CullableRef>>& changedRefs)
{
    browserStore_->bumpReconciliationGeneration();
    releaseCompletedFileInfoTargets(items);
    installProjectedSnapshots(std::move(items), std::move(missingDetails), changedRefs);
}

void TabContext::applyReconciledSnapshots(std::vector<kestrum::SessionCullable> items,
                                          std::unordered_set<kestrum::CullableRef> missingDetails,
                                          const std::vector<kestrum::SessionCullable>& changedItems,
                                          const std::optional<std::unordered_set<kestrum::CullableRef>>& changedRefs)
{
    browserStore_->bumpReconciliationGeneration();
    releaseCompletedFileInfoTargets(changedItems);
    browserStore_->replaceChangedSourceSnapshots(changedItems, false);
    installProjectedSnapshots(std::move(items), std::move(missingDetails), changedRefs);
}

void TabContext::replaceSourceSnapshots(std::vector<kestrum::SessionCullable> allItems,
                                        std::vector<kestrum::SessionCullable> items,
                                        std::unordered_set<kestrum::CullableRef> missingDetails,
                                        const std::optional<std::unordered_set<kestrum::CullableRef>>& changedRefs)
{
    browserStore_->bumpReconciliationGeneration();
    releaseCompletedFileInfoTargets(allItems);
    browserStore_->replaceSourceSnapshots(std::move(allItems));
    browserStore_->setProjectedSnapshots(std::move(items));
    browserStore_->setProjectionMissingDetails(std::move(missingDetails));
    browserStore_->mergeProjectedSnapshots();
    incrementFullViewSnapshotVersion();
    applyProjection(changedRefs);
}

void TabContext::releaseCompletedFileInfoTargets(const std::vector<kestrum::SessionCullable>& items)
{
    if (!fileInfoHydrationRef_ && !fileInfoFullMetadataRequiredRef_)
        return;
    const auto completed = std::find_if(items.begin(), items.end(), [&](const kestrum::SessionCullable& item) {
        const QString& rawRef = item.cullable.ref.rawValue;
        return item.detailsAreComplete &&
               (fileInfoHydrationRef_ == rawRef || fileInfoFullMetadataRequiredRef_ == rawRef);
    });
    if (completed == items.end())
        return;
    const QString rawRef = completed->cullable.ref.rawValue;
    if (fileInfoHydrationRef_ == rawRef) {
        // The loading task is forgotten, not cancelled: it has done its work.
        setFileInfoHydrationTask(nullptr);
        setFileInfoHydrationRef(std::nullopt);
    }
    if (fileInfoFullMetadataRequiredRef_ == rawRef)
        setFileInfoFullMetadataRequiredRef(std::nullopt);
}

void TabContext::focusFirstItemAfterSortChange()
{
    const bool sortUnchanged = lastProjectedSort_ && *lastProjectedSort_ == cullableQuery_.sort;
    setLastProjectedSort(cullableQuery_.sort);
    if (sortUnchanged || hasUserEstablishedFocus_)
        return;
    const auto& sections = browserStore_->snapshot()->sections();
    if (!sections.empty() && !sections.front().itemIDs.empty()) {
        const BrowserItemID first = sections.front().itemIDs.front();
        browserStore_->setSelection({first}, first);
    } else {
        browserStore_->setSelection({}, std::nullopt);
    }
    setSavedGridScrollOffset(0);
    incrementBrowserScrollResetID();
}

void TabContext::showClientSelectionPreview(QSet<QString> matchedRawRefs, QStringList referenceRawRefs,
                                            bool showsMatchesOnly)
{
    setClientSelectionMatchedRefs(std::move(matchedRawRefs));
    setClientSelectionReferenceRefs(std::move(referenceRawRefs));
    setClientSelectionShowsMatchesOnly(showsMatchesOnly);
    setIsClientSelectionPreviewActive(true);
    applyProjection();
}

void TabContext::clearClientSelectionPreview()
{
    if (!isClientSelectionPreviewActive_ && clientSelectionMatchedRefs_.isEmpty() &&
        clientSelectionReferenceRefs_.isEmpty())
        return;
    setClientSelectionMatchedRefs({});
    setClientSelectionReferenceRefs({});
    setIsClientSelectionPreviewActive(false);
    setClientSelectionShowsMatchesOnly(false);
    applyProjection();
}

std::vector<kestrum::SessionCullable> TabContext::clientSelectionReferenceItems() const
{
    QHash<QString, const kestrum::SessionCullable*> byRawRef;
    for (const kestrum::SessionCullable& item : browserStore_->sourceSnapshots())
        if (!byRawRef.contains(item.cullable.ref.rawValue))
            byRawRef.insert(item.cullable.ref.rawValue, &item);
    std::vector<kestrum::SessionCullable> items;
    for (const QString& rawRef : clientSelectionReferenceRefs_) {
        if (const auto found = byRawRef.constFind(rawRef); found != byRawRef.constEnd())
            items.push_back(**found);
    }
    return items;
}

} // namespace vantrel
