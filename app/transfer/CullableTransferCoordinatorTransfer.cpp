// One copy or move of items into a folder, from the checks before it starts
// to the sidebar going idle again.

#include "Kestrum/core/ErrorChain.h"
#include "app/transfer/CullableTransferCoordinator.h"

#include "Kestrum/core/Error.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/operations/MediaOperationSchedulerUpdate.h"
#include "Kestrum/session/MediaSession.h"
#include "app/common/BackgroundCall.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/tabs/TabContext.h"

#include <QDir>
#include <QPointer>

#include <unordered_set>

namespace vantrel {

namespace {

QString transferFailureText(std::exception_ptr failure)
{
    return kestrum::errorDescription(failure, CullableTransferCoordinator::tr("The transfer failed."));
}

QString transferTitle(bool move)
{
    return move ? CullableTransferCoordinator::tr("Move") : CullableTransferCoordinator::tr("Copy");
}

} // namespace

class CullableTransferCoordinator::Transfer : public std::enable_shared_from_this<Transfer> {
public:
    CullableTransferCoordinator* owner = nullptr;
    std::shared_ptr<TabContext> tab;
    std::vector<kestrum::SessionCullable> items;
    std::optional<AssetSelections> assetSelections;
    bool move = false;
    std::shared_ptr<kestrum::MediaEndpoint> destinationEndpoint;
    kestrum::MediaEndpointDestinationRef destination;
    Context context;
    Done done;

    std::optional<MediaSourceRuntimeContext> sourceContext;
    const MediaSourceRuntimeContext& source() const { return *sourceContext; }
    kestrum::WorkflowExtensionCaseOption extensionCase = kestrum::WorkflowExtensionCaseOption::preserve;
    std::unordered_map<kestrum::CullableRef, kestrum::CullableDetails> detailsByRef;
    std::optional<kestrum::ScheduledMediaOperationRun> run;
    std::shared_ptr<kestrum::MediaSession> optimisticSession;
    std::shared_ptr<bool> finished = std::make_shared<bool>(false);

    SourceSidebarState& sidebar() const { return *context.sourceSidebarState; }
    std::stop_token stop() const { return owner->stop_.get_token(); }

    // Steps 7 to 10 and on; the checks of steps 1 to 6 ran already.
    void start()
    {
        extensionCase = owner->extensionCaseFromPreferences();
        for (const auto& item : items) {
            if (item.details)
                detailsByRef.emplace(item.cullable.ref, *item.details);
        }
        try {
            run = buildRun(kestrum::NameCollisionPolicy::skip);
        } catch (...) {
            endWithError(std::current_exception());
            return;
        }
        auto self = shared_from_this();
        runInBackground(
            owner, stop(),
            [self](std::stop_token stop) {
                return self->owner->runCollisionPreflight(*self->run, self->destinationEndpoint,
                                                          WorkflowDestinationKind::folder, self->items,
                                                          self->extensionCase, stop);
            },
            [self](CollisionCounts counts) { self->askPolicy(counts); },
            [self](std::exception_ptr failure) { self->endWithError(failure); });
    }

    void askPolicy(const CollisionCounts& counts)
    {
        auto self = shared_from_this();
        QPointer<CullableTransferCoordinator> guard(owner);
        owner->askCollisionPolicy(counts, [self, guard](std::optional<kestrum::NameCollisionPolicy> policy) {
            if (!guard)
                return;
            if (!policy) {
                self->finish();
                return;
            }
            if (*policy != kestrum::NameCollisionPolicy::skip) {
                try {
                    self->run = self->buildRun(*policy);
                } catch (...) {
                    self->endWithError(std::current_exception());
                    return;
                }
            }
            self->removeOptimistically();
        });
    }

    // Step 14: a move of whole items takes them out of the grid first.
    void removeOptimistically()
    {
        const auto session = tab->mediaSession();
        if (!move || assetSelections || !session) {
            runTransfer();
            return;
        }
        std::vector<kestrum::CullableRef> refs;
        for (const auto& item : items)
            refs.push_back(item.cullable.ref);
        tab->recordGridRemovalOrder(QSet<kestrum::CullableRef>(refs.begin(), refs.end()));
        auto self = shared_from_this();
        runInBackground(
            owner, stop(), [session, refs](std::stop_token stop) { session->removeOptimistically(refs, stop); },
            [self, session] {
                self->optimisticSession = session;
                self->applySnapshot(session, [self] { self->runTransfer(); });
            },
            [self, session](std::exception_ptr) {
                // Nothing was taken out; the items stay in the grid.
                self->runTransfer();
            });
    }

    // Step 15.
    void runTransfer()
    {
        auto self = shared_from_this();
        const QUuid runID = run->id;
        std::weak_ptr<SourceSidebarState> weakSidebar = context.sourceSidebarState;
        QPointer<CullableTransferCoordinator> guard(owner);
        std::shared_ptr<bool> isFinished = finished;
        auto onUpdate = [runID, weakSidebar, guard, isFinished](const kestrum::MediaOperationSchedulerUpdate& update) {
            QMetaObject::invokeMethod(
                guard.data(),
                [runID, weakSidebar, update, isFinished] {
                    const auto sidebar = weakSidebar.lock();
                    if (sidebar && !*isFinished)
                        reportRunProgress(runID, update, *sidebar);
                },
                Qt::QueuedConnection);
        };
        runInBackground(
            owner, stop(),
            [self, onUpdate](std::stop_token stop) { return self->owner->runScheduled(*self->run, onUpdate, stop); },
            [self](kestrum::ScheduledMediaOperationRunResult result) { self->afterRun(std::move(result)); },
            [self](std::exception_ptr failure) { self->endWithError(failure); });
    }

    // Steps 16 and 17.
    void afterRun(kestrum::ScheduledMediaOperationRunResult result)
    {
        std::unordered_set<kestrum::CullableRef> moved;
        QHash<kestrum::CullableRef, QString> failureTexts;
        qint64 failedCount = 0;
        for (const auto& operation : result.operationResults) {
            using Kind = kestrum::MediaOperationStatus::Kind;
            const auto& status = operation.status();
            switch (status.kind()) {
            case Kind::success:
                moved.insert(operation.subject());
                failureTexts.remove(operation.subject());
                break;
            case Kind::failed:
                ++failedCount;
                failureTexts.insert(operation.subject(), status.message());
                break;
            case Kind::skipped:
                failureTexts.insert(operation.subject(), status.message());
                break;
            case Kind::cancelled:
                ++failedCount;
                failureTexts.insert(operation.subject(), CullableTransferCoordinator::tr("Cancelled"));
                break;
            }
        }

        auto self = shared_from_this();
        auto afterRestore = [self, failedCount] { self->reloadIfNeeded(failedCount); };
        if (!optimisticSession || tab->mediaSession() != optimisticSession) {
            afterRestore();
            return;
        }
        const auto session = optimisticSession;
        const bool restoresEverything =
            source().endpoint && source().endpoint->kind() == kestrum::MediaEndpointKind::ftp && sourceIsRecursive();
        const auto restoredSet = restoresEverything ? std::unordered_set<kestrum::CullableRef>{} : moved;
        std::vector<kestrum::CullableRef> unmovedRefs;
        for (const auto& item : items) {
            if (!moved.contains(item.cullable.ref))
                unmovedRefs.push_back(item.cullable.ref);
        }
        runInBackground(
            owner, stop(),
            [session, snapshots = items, restoredSet, unmovedRefs](std::stop_token stop) {
                session->restoreOptimisticallyRemoved(snapshots, restoredSet, stop);
                return session->cullables(unmovedRefs);
            },
            [self, session, failureTexts, afterRestore](std::vector<kestrum::SessionCullable> unmoved) {
                self->applySnapshot(session, [self, unmoved, failureTexts, afterRestore] {
                    if (!unmoved.empty())
                        self->tab->showMoveFailureToast(unmoved, failureTexts);
                    afterRestore();
                });
            },
            [self](std::exception_ptr failure) { self->endWithError(failure); });
    }

    // Step 18: single files moved out of a folder change its items; the tab
    // reads its source again. The reload starts the tab's items afresh, so
    // the pending bin assignments are kept across it rather than dropped.
    void reloadIfNeeded(qint64 failedCount)
    {
        auto self = shared_from_this();
        auto complete = [self, failedCount] {
            if (failedCount >= 1)
                self->sidebar().setErrorMessage(
                    CullableTransferCoordinator::tr("%1 selected items could not be transferred.",
                                                    "Sidebar error after copying or moving selected media. The "
                                                    "argument is the number of failed items.")
                        .arg(failedCount));
            self->finish();
        };
        if (!assetSelections || !move || !context.reloadTab) {
            complete();
            return;
        }
        const auto pending = tab->pendingBinAssignments();
        context.reloadTab(tab, [self, pending, complete] {
            if (!pending.isEmpty()) {
                auto merged = self->tab->pendingBinAssignments();
                for (auto it = pending.begin(); it != pending.end(); ++it) {
                    if (!merged.contains(it.key()))
                        merged.insert(it.key(), it.value());
                }
                if (merged != self->tab->pendingBinAssignments()) {
                    self->tab->setPendingBinAssignments(std::move(merged));
                    self->tab->incrementPendingBinAssignmentVersion();
                }
            }
            complete();
        });
    }

    void applySnapshot(const std::shared_ptr<kestrum::MediaSession>& session, Done next)
    {
        if (!context.applyCurrentSessionSnapshot) {
            next();
            return;
        }
        context.applyCurrentSessionSnapshot(session, tab, std::move(next));
    }

    bool sourceIsRecursive() const
    {
        if (const auto* folder = std::get_if<MediaSourceSelection::Filesystem>(&source().selection.source))
            return folder->isRecursive;
        if (const auto* ftp = std::get_if<MediaSourceSelection::FTP>(&source().selection.source))
            return ftp->isRecursive;
        return false;
    }

    QString sourceScopeText() const
    {
        if (const auto* folder = std::get_if<MediaSourceSelection::Filesystem>(&source().selection.source))
            return QDir::cleanPath(folder->folderURL.toLocalFile());
        return source().selection.id;
    }

    WorkflowPlan makePlan(kestrum::NameCollisionPolicy policy,
                          const std::optional<kestrum::WorkflowMediaAssetSelection>& selection) const
    {
        WorkflowPlan plan;
        plan.id = QUuid::createUuid();
        plan.name = transferTitle(move);
        plan.operation = move ? kestrum::WorkflowTransferOperation::move : kestrum::WorkflowTransferOperation::copy;
        plan.destination = destination;
        plan.destinationKind = WorkflowDestinationKind::folder;
        plan.mediaAssetSelection = selection;
        plan.transferOptions.collisionPolicy = policy;
        plan.transferOptions.extensionCase = extensionCase;
        plan.transferOptions.includeXmpSidecars = !selection.has_value();
        plan.transferOptions.includeSourceMetadata = selection.has_value();
        plan.transferOptions.removeEmptySourceFolders = true;
        plan.transferOptions.xmpWritePolicy = kestrum::XMPWritePolicy::sidecarOnly;
        return plan;
    }

    RunInputs makeInputs(std::vector<kestrum::Cullable> cullables, QString scopeText) const
    {
        return RunInputs{source().endpoint,
                         std::move(cullables),
                         destinationEndpoint,
                         source().endpoint->kind(),
                         kestrum::MediaOperationSourceScope{source().endpoint->id(), std::move(scopeText)},
                         detailsByRef};
    }

    // Step 10, with the collision policy of steps 12 and 13.
    kestrum::ScheduledMediaOperationRun buildRun(kestrum::NameCollisionPolicy policy) const
    {
        if (!assetSelections) {
            std::vector<kestrum::Cullable> cullables;
            for (const auto& item : items)
                cullables.push_back(item.cullable);
            return owner->makeScheduledRun(QUuid::createUuid(), makePlan(policy, std::nullopt),
                                           makeInputs(std::move(cullables), sourceScopeText()));
        }
        std::vector<kestrum::MediaOperationNode> nodes;
        for (const auto& item : items) {
            const auto selection = assetSelections->constFind(item.cullable.ref);
            if (selection == assetSelections->constEnd())
                continue;
            auto itemRun = owner->makeScheduledRun(QUuid::createUuid(), makePlan(policy, *selection),
                                                   makeInputs({item.cullable}, source().selection.id));
            for (const auto& node : itemRun.graph.nodes())
                nodes.push_back(node);
        }
        return kestrum::ScheduledMediaOperationRun{QUuid::createUuid(), transferTitle(move), std::nullopt, std::nullopt,
                                                   kestrum::MediaOperationGraph(std::move(nodes), {})};
    }

    void endWithError(std::exception_ptr failure)
    {
        sidebar().setErrorMessage(transferFailureText(failure));
        finish();
    }

    // Step 20: idle again on every path that made the sidebar busy.
    void finish()
    {
        *finished = true;
        sidebar().setIsPerformingMediaTransfer(false);
        sidebar().setMediaTransferProgress(std::nullopt);
        if (done)
            done();
    }
};

void CullableTransferCoordinator::transferItems(const std::shared_ptr<TabContext>& tab,
                                                const std::vector<kestrum::SessionCullable>& items,
                                                const std::optional<AssetSelections>& assetSelections, bool move,
                                                const std::shared_ptr<kestrum::MediaEndpoint>& destinationEndpoint,
                                                const kestrum::MediaEndpointDestinationRef& destination,
                                                const Context& context, Done done)
{
    auto finishEarly = [&done] {
        if (done)
            done();
    };
    if (!context.sourceSidebarState || !tab || !destinationEndpoint) {
        finishEarly();
        return;
    }
    SourceSidebarState& sidebar = *context.sourceSidebarState;
    if (sidebar.isPerformingMediaTransfer() || !tab->sourceContext() || !tab->sourceContext()->endpoint) {
        finishEarly();
        return;
    }
    const MediaSourceRuntimeContext source = *tab->sourceContext();
    if (assetSelections && move && source.endpoint->kind() != kestrum::MediaEndpointKind::filesystem) {
        finishEarly();
        return;
    }
    // Items with a file in the destination folder already are left out and
    // reported; the others go on.
    std::vector<kestrum::SessionCullable> remaining;
    qint64 alreadyThere = 0;
    for (const auto& item : items) {
        if (hasItemInDestinationFolder(destination.rawValue, WorkflowDestinationKind::folder, {item}))
            ++alreadyThere;
        else
            remaining.push_back(item);
    }
    if (alreadyThere == 1)
        sidebar.setErrorMessage(tr("1 item already in the destination folder was left out."));
    else if (alreadyThere > 1)
        sidebar.setErrorMessage(tr("%1 items already in the destination folder were left out.").arg(alreadyThere));
    if (remaining.empty()) {
        finishEarly();
        return;
    }

    sidebar.setIsPerformingMediaTransfer(true);
    sidebar.setMediaTransferProgress(RunningActivityProgress{transferTitle(move), std::nullopt, std::nullopt});

    auto transfer = std::make_shared<Transfer>();
    transfer->owner = this;
    transfer->tab = tab;
    transfer->items = std::move(remaining);
    transfer->assetSelections = assetSelections;
    transfer->move = move;
    transfer->destinationEndpoint = destinationEndpoint;
    transfer->destination = destination;
    transfer->context = context;
    transfer->done = std::move(done);
    transfer->sourceContext = source;
    transfer->start();
}

} // namespace vantrel
