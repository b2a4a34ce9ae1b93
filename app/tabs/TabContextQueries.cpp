#include "app/tabs/TabContext.h"

#include "Kestrum/core/TextCompare.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/renditions/ImageAssetPreference.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserProjection.h"
#include "app/browser/BrowserProjectionResolution.h"
#include "app/browser/BrowserStore.h"
#include "app/common/BackgroundCall.h"
#include "app/state/MediaSourceReadMessages.h"
#include "app/tabs/TabReadFailure.h"

#include <QCoreApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <algorithm>

Q_LOGGING_CATEGORY(lcMetadataReads, "com.brenvik.Vantrel.MetadataReads")

namespace vantrel {

namespace {

// How long a grid toast stays.
constexpr int gridToastMilliseconds = 3000;

// The case of a read error, with its reason for an unavailable source.
QString readErrorReason(const kestrum::MediaEndpointReadError& error)
{
    using Kind = kestrum::MediaEndpointReadError::Kind;
    switch (error.kind()) {
    case Kind::endpointUnavailable:
        return QStringLiteral("endpointUnavailable(%1)")
            .arg(error.disconnectionReason() ? error.disconnectionReason()->caseDescription() : QString());
    case Kind::wrongEndpoint:
        return QStringLiteral("wrongEndpoint");
    case Kind::notFound:
        return QStringLiteral("notFound");
    case Kind::permissionDenied:
        return QStringLiteral("permissionDenied");
    case Kind::invalidRequest:
        return QStringLiteral("invalidRequest");
    case Kind::unsupported:
        return QStringLiteral("unsupported");
    case Kind::unreadable:
        return QStringLiteral("unreadable");
    }
    return {};
}

// One run of a tab's query resolution: resolve the query, load the details
// the filter or sort lacks, resolve again, install, then refresh the
// statistics. Every step runs on the GUI thread and ends the run once the
// task is cancelled or the tab has another session or query.
class QueryResolutionRun : public std::enable_shared_from_this<QueryResolutionRun> {
public:
    QueryResolutionRun(TabContext& tab, TabTaskHandle task, QString title, bool tracksSortLoading)
        : tab_(&tab), session_(tab.mediaSession()), query_(tab.cullableQuery()), title_(std::move(title)),
          tracksSortLoading_(tracksSortLoading), task_(std::move(task))
    {
    }

    void start()
    {
        if (!tab_ || task_->isCancelled() || !isStillCurrent())
            return;
        resolve();
    }

private:
    bool isStillCurrent() const
    {
        return tab_ && tab_->mediaSession() && tab_->mediaSession() == session_ && tab_->cullableQuery() == query_;
    }

    void resolve()
    {
        tab_->resolveQueryProjection(
            session_,
            [self = shared_from_this()](std::optional<BrowserProjectionResolution> resolution) {
                self->resolved(std::move(resolution));
            },
            task_);
    }

    void resolved(std::optional<BrowserProjectionResolution> resolution)
    {
        if (!resolution) {
            retry();
            return;
        }
        if (session_->endpointKind() != kestrum::MediaEndpointKind::applePhotos &&
            !resolution->value.missingDetailsForAccurateEvaluation.empty()) {
            loadDetails(resolution->value.missingDetailsForAccurateEvaluation);
            return;
        }
        install(std::move(*resolution));
    }

    void install(BrowserProjectionResolution resolution)
    {
        if (!tab_ || task_->isCancelled() || !(tab_->cullableQuery() == query_))
            return;
        if (!tab_->validateProjectionResolution(resolution)) {
            retry();
            return;
        }
        tab_->applyProjectedSnapshots(std::move(resolution.value.items),
                                      std::move(resolution.value.missingDetailsForAccurateEvaluation), std::nullopt);
        refreshStatistics();
    }

    void loadDetails(const std::unordered_set<kestrum::CullableRef>& missing)
    {
        sortLoadingID_.reset();
        if (tracksSortLoading_) {
            sortLoadingID_ = QUuid::createUuid();
            tab_->setSortMetadataLoadingID(sortLoadingID_);
            tab_->setIsLoadingMetadataForSort(true);
        }
        std::vector<kestrum::CullableRef> refs(missing.begin(), missing.end());
        tab_->setHydrationProgress(HydrationProgress{title_, 0, qint64(refs.size())});
        // Reports arrive on the reading thread and are shown on the GUI
        // thread while the tab still shows this query.
        const std::weak_ptr<QueryResolutionRun> weakRun = weak_from_this();
        kestrum::MediaDetailsHydrationProgressHandler progress = [weakRun](const kestrum::MediaDetailsHydrationProgress&
                                                                               report) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [weakRun, report] {
                    const auto run = weakRun.lock();
                    if (run && run->isStillCurrent())
                        run->tab_->setHydrationProgress(HydrationProgress{run->title_, report.completed, report.total});
                },
                Qt::QueuedConnection);
        };
        runInBackground(
            tab_, std::stop_token{},
            [session = session_, refs, title = title_, progress, stop = task_->stopToken()](std::stop_token) {
                return session->hydrateTargetedDetails(refs, kestrum::ImageAssetPreference::rawThenProcessed, false, 4,
                                                       title, progress, stop);
            },
            [self = shared_from_this(), refs](kestrum::MediaDetailsHydrationState state) {
                if (self->task_->isCancelled()) {
                    self->tab_->endSortMetadataLoading(self->sortLoadingID_);
                    return;
                }
                QHash<kestrum::CullableRef, kestrum::MediaEndpointReadError> failures;
                for (const kestrum::CullableRef& ref : refs) {
                    const auto failed = state.failuresByRef().find(ref);
                    if (failed != state.failuresByRef().end())
                        failures.insert(ref, failed->second);
                }
                if (!failures.isEmpty())
                    self->tab_->applyMetadataLoadFailures(failures, self->title_);
                self->afterLoading();
            },
            [self = shared_from_this()](std::exception_ptr failure) {
                if (isCancellationFailure(failure) || self->task_->isCancelled()) {
                    self->tab_->endSortMetadataLoading(self->sortLoadingID_);
                    return;
                }
                self->tab_->setReadFailureMessage(mediaSourceReadFailureMessage(failure));
                self->afterLoading();
            });
    }

    void afterLoading()
    {
        if (!isStillCurrent() || task_->isCancelled()) {
            tab_->endSortMetadataLoading(sortLoadingID_);
            return;
        }
        tab_->resolveQueryProjection(
            session_,
            [self = shared_from_this()](std::optional<BrowserProjectionResolution> resolution) {
                self->tab_->endSortMetadataLoading(self->sortLoadingID_);
                if (!resolution) {
                    self->retry();
                    return;
                }
                self->install(std::move(*resolution));
            },
            task_);
    }

    void refreshStatistics()
    {
        runInBackground(
            tab_, std::stop_token{},
            [session = session_, request = tab_->scopedStatisticsRequest()](std::stop_token) {
                return request(*session);
            },
            [self = shared_from_this()](kestrum::MediaStatistics statistics) {
                if (self->task_->isCancelled() || !self->isStillCurrent())
                    return;
                self->tab_->setStatistics(std::move(statistics));
                self->tab_->setHydrationProgress(std::nullopt);
            });
    }

    void retry()
    {
        if (task_->isCancelled() || !isStillCurrent())
            return;
        resolve();
    }

    QPointer<TabContext> tab_;
    const std::shared_ptr<kestrum::MediaSession> session_;
    const kestrum::CullableQuery query_;
    const QString title_;
    const bool tracksSortLoading_;
    const TabTaskHandle task_;
    std::optional<QUuid> sortLoadingID_;
};

} // namespace

void TabContext::updateQuery(const QString& title, bool tracksSortLoading)
{
    if (isLoading_ || !mediaSession_)
        return;
    TabTaskHandle task = TabTask::make();
    auto run = std::make_shared<QueryResolutionRun>(*this, task, title, tracksSortLoading);
    if (queryResolutionTask_)
        queryResolutionTask_->cancel();
    setQueryResolutionTask(std::move(task));
    // The run starts once the caller's event has finished, like any task.
    QTimer::singleShot(0, this, [run] { run->start(); });
}

void TabContext::resolveQueryProjection(std::shared_ptr<kestrum::MediaSession> session, ResolutionHandler done,
                                        TabTaskHandle task)
{
    if (!mediaSession_ || mediaSession_ != session) {
        done(std::nullopt);
        return;
    }
    kestrum::CullableQuery query = cullableQuery_;
    browserStore_->bumpReconciliationGeneration();
    const BrowserReconciliationToken token{browserStore_->reconciliationGeneration()};
    QPointer<TabContext> self(this);
    runInBackground(
        this, std::stop_token{}, [session, query](std::stop_token) { return session->project(query); },
        [self, session, query, token, task, done](kestrum::CullableProjection projection) {
            if ((task && task->isCancelled()) || self->mediaSession_ != session || !(self->cullableQuery_ == query) ||
                self->browserStore_->reconciliationGeneration() != token.generation) {
                done(std::nullopt);
                return;
            }
            done(BrowserProjectionResolution{std::move(projection), session, query, token});
        },
        [done](std::exception_ptr) { done(std::nullopt); });
}

void TabContext::endSortMetadataLoading(const std::optional<QUuid>& loadingID)
{
    if (!loadingID || sortMetadataLoadingID_ != loadingID)
        return;
    setSortMetadataLoadingID(std::nullopt);
    setIsLoadingMetadataForSort(false);
}

MetadataLoadFailure TabContext::makeMetadataLoadFailure(const kestrum::CullableRef& ref,
                                                        const kestrum::MediaEndpointReadError& error,
                                                        const QString& context)
{
    const auto nameOf = [](const kestrum::Cullable& cullable) -> std::optional<QString> {
        if (cullable.baseName)
            return cullable.baseName;
        for (const kestrum::MediaAsset& asset : cullable.assets) {
            if (asset.displayName)
                return asset.displayName;
        }
        return std::nullopt;
    };
    // A load can fail before its items reach the store: the session that
    // read them knows them already.
    std::optional<kestrum::SessionCullable> item = browserStore_->sourceSnapshot(ref);
    if (!item && mediaSession_)
        item = mediaSession_->cullable(ref);
    const QString displayName = (item ? nameOf(item->cullable) : std::nullopt).value_or(tr("Item"));
    const QString reason = readErrorReason(error);
    qCCritical(lcMetadataReads, "Metadata load failed: context=%s item=%s reason=%s", qUtf8Printable(context),
               qUtf8Printable(displayName), qUtf8Printable(reason));
    return MetadataLoadFailure{ref, displayName, error};
}

void TabContext::applyMetadataLoadFailures(const QHash<kestrum::CullableRef, kestrum::MediaEndpointReadError>& failures,
                                           const QString& context)
{
    if (failures.isEmpty()) {
        setMetadataLoadIssue(std::nullopt);
        return;
    }
    std::vector<MetadataLoadFailure> built;
    for (auto it = failures.cbegin(); it != failures.cend(); ++it)
        built.push_back(makeMetadataLoadFailure(it.key(), it.value(), context));
    std::stable_sort(built.begin(), built.end(), [](const auto& a, const auto& b) {
        const int order = kestrum::localizedStandardCompare(a.displayName, b.displayName);
        return order != 0 ? order < 0 : a.ref.rawValue < b.ref.rawValue;
    });
    setReadFailureMessage(std::nullopt);
    setMetadataLoadIssue(MetadataLoadIssue{context, std::move(built)});
}

void TabContext::clearMetadataLoadIssue()
{
    setMetadataLoadIssue(std::nullopt);
}

void TabContext::updateStackDisplayState(const QString& stackID)
{
    if (!displaysStacks())
        return;
    modifyStackDisplayState([&](kestrum::StackDisplayState& state) { state.toggleExpanded(stackID); });
    applyProjection(std::nullopt,
                    [this] { setGridStackExpansionAnimationVersion(browserStore_->snapshot()->version()); });
}

void TabContext::expandAllStacks()
{
    if (!displaysStacks())
        return;
    for (const QString& stackID : browserStore_->sourceStackIDs())
        modifyStackDisplayState([&](kestrum::StackDisplayState& state) { state.expand(stackID); });
    applyProjection(std::nullopt,
                    [this] { setGridStackExpansionAnimationVersion(browserStore_->snapshot()->version()); });
}

void TabContext::collapseAllStacks()
{
    if (!displaysStacks())
        return;
    modifyStackDisplayState([](kestrum::StackDisplayState& state) { state.collapseAll(); });
    applyProjection(std::nullopt,
                    [this] { setGridStackExpansionAnimationVersion(browserStore_->snapshot()->version()); });
}

std::vector<kestrum::SessionCullable> TabContext::customOrderItems() const
{
    std::vector<kestrum::SessionCullable> items = browserStore_->projectedSnapshots();
    QSet<kestrum::CullableRef> projected;
    for (const kestrum::SessionCullable& item : items)
        projected.insert(item.cullable.ref);
    for (const kestrum::SessionCullable& item : browserStore_->sourceSnapshots()) {
        if (!projected.contains(item.cullable.ref))
            items.push_back(item);
    }
    return BrowserProjection::applyCustomOrder(std::move(items), customOrderPositions_, isCustomOrderActive_);
}

bool TabContext::arrangeInCustomOrder(const QSet<QString>& movedRawRefs, const std::optional<QString>& targetRawRef,
                                      const QSet<QString>& scopeRawRefs)
{
    const std::vector<kestrum::SessionCullable> current = customOrderItems();
    std::vector<kestrum::SessionCullable> moved;
    std::vector<kestrum::SessionCullable> scope;
    for (const kestrum::SessionCullable& item : current) {
        const QString& rawRef = item.cullable.ref.rawValue;
        if (movedRawRefs.contains(rawRef))
            moved.push_back(item);
        else if (scopeRawRefs.contains(rawRef))
            scope.push_back(item);
    }
    if (moved.empty())
        return false;
    auto insertion = scope.end();
    if (targetRawRef) {
        insertion = std::find_if(scope.begin(), scope.end(),
                                 [&](const auto& item) { return item.cullable.ref.rawValue == *targetRawRef; });
    }
    scope.insert(insertion, moved.begin(), moved.end());

    std::vector<kestrum::SessionCullable> arranged;
    arranged.reserve(current.size());
    auto nextInScope = scope.begin();
    // The moved items' places belong to the scope too, whether or not the
    // caller named them in it: each item keeps exactly one place.
    for (const kestrum::SessionCullable& item : current) {
        const QString& rawRef = item.cullable.ref.rawValue;
        if ((scopeRawRefs.contains(rawRef) || movedRawRefs.contains(rawRef)) && nextInScope != scope.end())
            arranged.push_back(*nextInScope++);
        else
            arranged.push_back(item);
    }
    const bool unchanged = std::equal(arranged.begin(), arranged.end(), current.begin(), current.end(),
                                      [](const auto& a, const auto& b) { return a.cullable.ref == b.cullable.ref; });
    if (unchanged)
        return false;
    if (!isCustomOrderActive_)
        setSortBeforeCustomOrder(cullableQuery_.sort);
    QHash<QString, qint64> positions;
    for (size_t index = 0; index < arranged.size(); ++index)
        positions.insert(arranged[index].cullable.ref.rawValue, qint64(index));
    setCustomOrderPositions(std::move(positions));
    setIsCustomOrderActive(true);
    applyProjection();
    return true;
}

void TabContext::clearFilterPresetPreview()
{
    if (!isFilterPresetPreviewActive_ && filterPresetMatchedRefs_.isEmpty())
        return;
    setFilterPresetMatchedRefs({});
    setIsFilterPresetPreviewActive(false);
    applyProjection();
}

void TabContext::setAutoStackPreview(const std::vector<std::vector<kestrum::CullableRef>>& groups)
{
    QSet<QString> rawRefs;
    for (const auto& group : groups) {
        for (const kestrum::CullableRef& ref : group)
            rawRefs.insert(ref.rawValue);
    }
    setAutoStackPreviewRefs(std::move(rawRefs));
    applyProjection();
}

void TabContext::assignPendingBin(const QUuid& presetID, const QUuid& binID,
                                  const std::vector<kestrum::CullableRef>& refs)
{
    if (refs.empty())
        return;
    QHash<kestrum::CullableRef, PendingBinAssignment> assignments = pendingBinAssignments_;
    for (const kestrum::CullableRef& ref : refs)
        assignments.insert(ref, PendingBinAssignment{presetID, binID});
    if (assignments == pendingBinAssignments_)
        return;
    setPendingBinAssignments(std::move(assignments));
    incrementPendingBinAssignmentVersion();
}

void TabContext::clearPendingBinAssignments(const QSet<kestrum::CullableRef>& refs)
{
    if (refs.isEmpty())
        return;
    QHash<kestrum::CullableRef, PendingBinAssignment> assignments = pendingBinAssignments_;
    for (const kestrum::CullableRef& ref : refs)
        assignments.remove(ref);
    if (assignments == pendingBinAssignments_)
        return;
    setPendingBinAssignments(std::move(assignments));
    incrementPendingBinAssignmentVersion();
}

void TabContext::clearAllPendingBinAssignments()
{
    if (pendingBinAssignments_.isEmpty())
        return;
    setPendingBinAssignments({});
    incrementPendingBinAssignmentVersion();
}

QUuid TabContext::binActivityGroupID(const QUuid& key)
{
    if (const auto found = binActivityGroupIDs_.constFind(key); found != binActivityGroupIDs_.constEnd())
        return *found;
    const QUuid groupID = QUuid::createUuid();
    QHash<QUuid, QUuid> groupIDs = binActivityGroupIDs_;
    groupIDs.insert(key, groupID);
    setBinActivityGroupIDs(std::move(groupIDs));
    return groupID;
}

void TabContext::recordGridRemovalOrder(const QSet<kestrum::CullableRef>& refs)
{
    QSet<BrowserItemID> leaving;
    for (const kestrum::CullableRef& ref : refs) {
        if (const auto itemID = browserStore_->itemIDForRawRef(ref.rawValue))
            leaving.insert(*itemID);
    }
    std::vector<BrowserItemID> order;
    bool touched = false;
    for (const BrowserSection& section : browserStore_->snapshot()->sections()) {
        for (const BrowserItemID& itemID : section.itemIDs) {
            touched = touched || leaving.contains(itemID);
            order.push_back(itemID);
        }
    }
    if (touched)
        setPendingGridRemovalOrder(std::move(order));
}

// The name an item goes by in a toast: its first file that is neither a
// sidecar nor a companion, else its base name, else "Item".
static QString unmovedItemName(const kestrum::SessionCullable& item)
{
    for (const kestrum::MediaAsset& asset : item.cullable.assets) {
        if (asset.kind == kestrum::MediaAssetKind::xmp || asset.kind == kestrum::MediaAssetKind::companion)
            continue;
        if (asset.displayName)
            return *asset.displayName;
        break;
    }
    if (item.cullable.baseName)
        return *item.cullable.baseName;
    return TabContext::tr("Item");
}

void TabContext::showMoveFailureToast(const std::vector<kestrum::SessionCullable>& unmovedItems,
                                      const QHash<kestrum::CullableRef, QString>& failureMessages)
{
    if (unmovedItems.empty())
        return;
    QString message;
    if (unmovedItems.size() == 1) {
        const kestrum::SessionCullable& item = unmovedItems.front();
        const QString reason = failureMessages.value(item.cullable.ref, tr("Workflow failed"));
        message = tr("%1 was not moved: %2").arg(unmovedItemName(item), reason);
    } else {
        message = tr("%1 items were not moved and were restored.").arg(QLocale().toString(qint64(unmovedItems.size())));
    }
    const GridToast toast{QUuid::createUuid(), message};
    if (gridToastTask_)
        gridToastTask_->cancel();
    setGridToast(toast);
    const TabTaskHandle task = TabTask::make();
    setGridToastTask(task);
    QPointer<TabContext> self(this);
    QTimer::singleShot(gridToastMilliseconds, Qt::PreciseTimer, this, [self, task, toastID = toast.id] {
        if (task->isCancelled() || !self || !self->gridToast_ || self->gridToast_->id != toastID)
            return;
        self->setGridToast(std::nullopt);
        if (self->gridToastTask_)
            self->setGridToastTask(nullptr);
    });
}

} // namespace vantrel
