#include "app/culling/CullingActionCoordinator.h"

#include "Kestrum/core/Preferences.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "Kestrum/renditions/ImageAssetPreference.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserSnapshot.h"
#include "app/browser/BrowserStore.h"
#include "app/common/BackgroundCall.h"
#include "app/culling/AutoAdvanceTrigger.h"
#include "app/culling/CullingMetadataPatches.h"
#include "app/state/XMPWritePolicyPreferences.h"
#include "app/tabs/TabContext.h"

#include <QCoreApplication>

#include <stdexcept>

namespace vantrel {

namespace {

std::optional<AutoAdvanceTrigger> triggerOf(const CullingActionCommand& command)
{
    using namespace cullingcommand;
    return std::visit(
        [](const auto& c) -> std::optional<AutoAdvanceTrigger> {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, SetFlag> || std::is_same_v<C, ToggleFlag>)
                return AutoAdvanceTrigger::flag;
            else if constexpr (std::is_same_v<C, SetReject> || std::is_same_v<C, ToggleReject>)
                return AutoAdvanceTrigger::reject;
            else if constexpr (std::is_same_v<C, SetFavorite> || std::is_same_v<C, ToggleFavorite>)
                return AutoAdvanceTrigger::favorite;
            else if constexpr (std::is_same_v<C, SetRating> || std::is_same_v<C, ToggleRating>)
                return AutoAdvanceTrigger::rating;
            else if constexpr (std::is_same_v<C, SetColorLabel> || std::is_same_v<C, ToggleColorLabel>)
                return AutoAdvanceTrigger::colorLabel;
            else
                return std::nullopt;
        },
        command);
}

bool endpointCan(const std::shared_ptr<TabContext>& tab, kestrum::MediaEndpointCapabilities capability)
{
    return tab && tab->sourceContext() && tab->sourceContext()->endpoint &&
           tab->sourceContext()->endpoint->capabilities().contains(capability);
}

std::vector<kestrum::CullableRef> refsOf(const std::vector<kestrum::SessionCullable>& items)
{
    std::vector<kestrum::CullableRef> refs;
    refs.reserve(items.size());
    for (const kestrum::SessionCullable& item : items)
        refs.push_back(item.cullable.ref);
    return refs;
}

QString cullingText(const char* text)
{
    return QCoreApplication::translate("CullingActionCoordinator", text);
}

// Sets the file labels that mirror the written colour labels, on the items
// whose write succeeded and whose label has not changed again since.
void mirrorFinderLabels(kestrum::MediaSession& session,
                        const std::vector<std::pair<kestrum::CullableRef, kestrum::FinderLabel>>& targets,
                        const kestrum::MediaEndpointOperationResult& result)
{
    if (targets.empty())
        return;
    const std::unordered_set<kestrum::CullableRef> succeeded(result.succeeded.begin(), result.succeeded.end());
    std::vector<std::pair<kestrum::CullableRef, kestrum::FinderLabel>> kept;
    for (const auto& [ref, label] : targets) {
        if (!succeeded.contains(ref))
            continue;
        const auto item = session.cullable(ref);
        if (!item)
            continue;
        std::optional<kestrum::ColorLabel> present;
        if (item->details && item->details->metadata)
            present = item->details->metadata->payload.workflow.label;
        if (cullingcommand::finderLabelForColorLabel(present) == label)
            kept.emplace_back(ref, label);
    }
    for (const kestrum::FinderLabel label : kestrum::allFinderLabels) {
        std::vector<kestrum::CullableRef> refs;
        for (const auto& [ref, keptLabel] : kept) {
            if (keptLabel == label)
                refs.push_back(ref);
        }
        if (!refs.empty())
            session.setFinderLabel(label, refs, kestrum::MediaAssetSelection::all());
    }
}

} // namespace

// What one command carries from its acceptance to its end.
struct CullingActionCoordinator::CommandRun {
    CullingActionCommand command;
    CommandContext context;
    std::shared_ptr<kestrum::MediaSession> session;
    std::optional<QUuid> writeID;
    std::vector<kestrum::SessionCullable> optimistic;
    bool requiresProjection = false;
};

// What starting the write yields: the blocking wait for the write's end
// (none when the session refused to start one), the session's items for the targets and
// the failures of a refused write.
struct CullingActionCoordinator::StartedWrite {
    // The write still running in the session: its result arrives here, and
    // nothing waits for it.
    std::shared_ptr<kestrum::ChannelReceiver<kestrum::MediaEndpointOperationResult>> written;
    // The blocking work that ends the command on a worker once the write's
    // result is known (`written`'s value, or nothing when it has none).
    std::function<kestrum::MediaEndpointOperationResult(std::optional<kestrum::MediaEndpointOperationResult>)>
        completion;
    std::vector<kestrum::SessionCullable> items;
    std::vector<kestrum::MediaEndpointOperationFailure> refusal;
    bool hadSomethingToWrite = false;
};

CullingActionCoordinator::~CullingActionCoordinator() = default;

void CullingActionCoordinator::performCullingCommand(const CullingActionCommand& command, CommandContext context)
{
    const std::shared_ptr<TabContext> tab = context.tab;
    if (!tab || !tab->sourceContext() || !tab->sourceContext()->endpoint)
        return;
    const auto needed = std::holds_alternative<cullingcommand::SetFinderLabel>(command)
                            ? kestrum::MediaEndpointCapabilities::setFinderLabel
                            : kestrum::MediaEndpointCapabilities::updateMetadata;
    if (!endpointCan(tab, needed))
        return;
    const std::shared_ptr<kestrum::MediaSession> session = tab->mediaSession();
    if (!session || context.snapshots.empty())
        return;

    tab->setHasUserEstablishedFocus(true);
    auto run = std::make_shared<CommandRun>();
    run->command = command;
    run->session = session;
    if (context.snapshots.size() >= 2) {
        QSet<kestrum::CullableRef> refs;
        for (const kestrum::SessionCullable& target : context.snapshots)
            refs.insert(target.cullable.ref);
        run->writeID = tab->beginBulkMetadataWrite(refs);
    }
    run->optimistic = cullingcommand::optimisticSnapshots(command, context.snapshots);
    if (!run->optimistic.empty())
        tab->refreshChangedItems(run->optimistic);
    const kestrum::CullableQuery& query = tab->cullableQuery();
    run->requiresProjection = cullingcommand::affectsQuery(query.filter.groups, query.sort.key, command);
    run->context = std::move(context);
    startCommandWrite(std::move(run));
}

void CullingActionCoordinator::startCommandWrite(std::shared_ptr<CommandRun> run)
{
    const std::shared_ptr<const kestrum::Preferences> preferences = run->context.preferences;
    const kestrum::XMPWritePolicy writePolicy = xmpWritePolicyFromPreferences(preferences.get());
    const bool mirrorsLabels = preferences && preferences->boolValue(syncColorLabelsToFinderTagsKey, false);
    const CullingActionCommand command = run->command;
    const std::vector<kestrum::SessionCullable> targets = run->context.snapshots;
    const std::shared_ptr<kestrum::MediaSession> session = run->session;
    runInBackground(
        run->context.tab.get(), {},
        [command, targets, session, writePolicy, mirrorsLabels](std::stop_token) {
            StartedWrite started;
            const std::vector<kestrum::CullableRef> refs = refsOf(targets);
            if (const auto* finder = std::get_if<cullingcommand::SetFinderLabel>(&command)) {
                started.hadSomethingToWrite = true;
                if (!session->endpointCapabilities().contains(kestrum::MediaEndpointCapabilities::setFinderLabel))
                    return started;
                started.items = session->cullables(refs);
                started.completion = [session, label = finder->label,
                                      refs](std::optional<kestrum::MediaEndpointOperationResult>) {
                    return session->setFinderLabel(label, refs, kestrum::MediaAssetSelection::all());
                };
                return started;
            }
            const auto updates = cullingcommand::metadataUpdates(command, targets, writePolicy);
            started.hadSomethingToWrite = !updates.empty();
            if (updates.empty())
                return started;
            kestrum::MediaSessionMutationRun mutation =
                session->submitMetadataUpdates(updates, kestrum::ImageAssetPreference::rawThenProcessed,
                                               cullingcommand::activityAction(command, targets));
            // A write the session did not start comes back already finished,
            // with nothing shown as pending.
            const bool refused = mutation.optimisticallyUpdatedRefs.empty() &&
                                 mutation.completion.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            if (refused) {
                started.refusal = mutation.completion.get().failed;
                started.items = session->cullables(refs);
                return started;
            }
            std::vector<std::pair<kestrum::CullableRef, kestrum::FinderLabel>> labelTargets;
            if (mirrorsLabels &&
                session->endpointCapabilities().contains(kestrum::MediaEndpointCapabilities::setFinderLabel))
                labelTargets = cullingcommand::finderLabelTargets(updates);
            started.written = mutation.finished;
            started.completion = [session, labelTargets](std::optional<kestrum::MediaEndpointOperationResult> written) {
                // The session shut down before the write ended.
                if (!written)
                    throw std::runtime_error("the write did not finish");
                mirrorFinderLabels(*session, labelTargets, *written);
                return std::move(*written);
            };
            started.items = session->cullables(refs);
            return started;
        },
        [run](StartedWrite started) { continueAfterStart(run, std::move(started)); },
        [run](std::exception_ptr) { finishBulkMetadataWrite(run); });
}

void CullingActionCoordinator::continueAfterStart(std::shared_ptr<CommandRun> run, StartedWrite started)
{
    const std::shared_ptr<TabContext>& tab = run->context.tab;
    if (!started.completion) {
        finishBulkMetadataWrite(run);
        if (!started.hadSomethingToWrite)
            return;
        // Nothing was written: show the targets as the session holds them
        // (as the caller saw them when the session does not hold them).
        if (tab->mediaSession() == run->session) {
            std::vector<kestrum::SessionCullable> restored;
            for (const kestrum::SessionCullable& target : run->context.snapshots) {
                const auto held = std::find_if(started.items.begin(), started.items.end(), [&](const auto& item) {
                    return item.cullable.ref == target.cullable.ref;
                });
                restored.push_back(held != started.items.end() ? *held : target);
            }
            tab->refreshChangedItems(restored);
        }
        if (run->context.reportFailure) {
            QString message = cullingText("The change could not be saved.");
            if (!started.refusal.empty())
                message += QLatin1Char(' ') + started.refusal.front().reason.message();
            run->context.reportFailure(message);
        }
        return;
    }
    if (run->optimistic.empty())
        tab->refreshChangedItems(started.items);

    const auto statisticsRequest = tab->scopedStatisticsRequest();
    const auto session = run->session;
    runInBackground(
        tab.get(), {}, [session, statisticsRequest](std::stop_token) { return statisticsRequest(*session); },
        [run, completion = std::move(started.completion),
         written = std::move(started.written)](kestrum::MediaStatistics statistics) {
            const std::shared_ptr<TabContext>& tab = run->context.tab;
            tab->setStatistics(std::move(statistics));
            if (run->context.scheduleVellosetPublish)
                run->context.scheduleVellosetPublish(tab);
            if (run->context.autoAdvance && run->context.snapshots.size() == 1 &&
                shouldAutoAdvance(run->command, run->context.preferences.get()))
                performAutoAdvance(run->context);
            const auto session = run->session;
            auto endCommand = [run, session, completion](std::optional<kestrum::MediaEndpointOperationResult> result) {
                runInBackground(
                    run->context.tab.get(), {},
                    [session, completion, result = std::move(result)](std::stop_token) mutable {
                        kestrum::MediaEndpointOperationResult ended = completion(std::move(result));
                        std::vector<kestrum::SessionCullable> items = session->cullables(ended.succeeded);
                        return std::make_pair(std::move(ended), std::move(items));
                    },
                    [run](std::pair<kestrum::MediaEndpointOperationResult, std::vector<kestrum::SessionCullable>>
                              outcome) {
                        continueAfterCompletion(run, std::move(outcome.first), std::move(outcome.second));
                    },
                    [run](std::exception_ptr) { finishBulkMetadataWrite(run); });
            };
            if (!written) {
                endCommand(std::nullopt);
                return;
            }
            // The write's result comes back by itself: no worker waits for it.
            auto result = std::make_shared<std::optional<kestrum::MediaEndpointOperationResult>>();
            receiveOnGuiThread<kestrum::MediaEndpointOperationResult>(
                tab.get(), {}, written,
                [result](kestrum::MediaEndpointOperationResult value) { *result = std::move(value); },
                [result, endCommand] { endCommand(std::move(*result)); });
        },
        [run](std::exception_ptr) { finishBulkMetadataWrite(run); });
}

void CullingActionCoordinator::continueAfterCompletion(std::shared_ptr<CommandRun> run,
                                                       kestrum::MediaEndpointOperationResult result,
                                                       std::vector<kestrum::SessionCullable> written)
{
    const std::shared_ptr<TabContext>& tab = run->context.tab;
    std::vector<kestrum::CullableRef> finished = result.succeeded;
    for (const kestrum::MediaEndpointOperationFailure& failure : result.failed)
        finished.push_back(failure.ref);
    tab->recordCompletedCullingWrites(finished, run->requiresProjection, run->session);
    if (run->context.routeImmediateBinTransitions)
        run->context.routeImmediateBinTransitions(run->context.snapshots, written, tab);
    finishBulkMetadataWrite(run);
}

void CullingActionCoordinator::finishBulkMetadataWrite(const std::shared_ptr<CommandRun>& run)
{
    if (!run->writeID)
        return;
    const std::shared_ptr<TabContext>& tab = run->context.tab;
    const bool heldBack = tab->endBulkMetadataWrite(*run->writeID);
    run->writeID.reset();
    if (heldBack && tab->mediaSession() == run->session && run->context.refreshTab)
        run->context.refreshTab(tab, run->session, {});
}

bool CullingActionCoordinator::shouldAutoAdvance(const CullingActionCommand& command,
                                                 const kestrum::Preferences* preferences)
{
    if (!preferences || !preferences->boolValue(autoAdvanceOnActionKey, false))
        return false;
    const std::optional<AutoAdvanceTrigger> trigger = triggerOf(command);
    if (!trigger)
        return false;
    const QString text = preferences->contains(autoAdvanceTriggersKey)
                             ? preferences->stringValue(autoAdvanceTriggersKey)
                             : allAutoAdvanceTriggersText();
    return parseAutoAdvanceTriggers(text).contains(*trigger);
}

void CullingActionCoordinator::performAutoAdvance(const CommandContext& context)
{
    const bool presented = context.fullView.isPresented && context.fullView.isPresented();
    if (!presented) {
        advanceGridSelection(context.tab, 1);
        return;
    }
    const std::optional<kestrum::CullableRef> focused =
        context.fullView.focusedRef ? context.fullView.focusedRef() : std::nullopt;
    if (focused && !context.snapshots.empty() && *focused == context.snapshots.front().cullable.ref &&
        context.fullView.moveToNextItem)
        context.fullView.moveToNextItem();
}

void CullingActionCoordinator::advanceGridSelection(const std::shared_ptr<TabContext>& tab, int step)
{
    if (!tab)
        return;
    const std::shared_ptr<const BrowserSnapshot> snapshot = tab->browserStore().snapshot();
    if (!snapshot || snapshot->browserItemIDs().empty())
        return;
    const BrowserSelection& selection = snapshot->selection();
    std::optional<BrowserItemID> current = selection.anchorID;
    if (!current && !selection.itemIDs.isEmpty())
        current = *selection.itemIDs.begin();
    const qsizetype currentIndex = current ? snapshot->indexByBrowserItemID().value(*current, 0) : 0;
    qsizetype index = currentIndex + step;
    const auto& refs = snapshot->refs();
    const qsizetype refCount = qsizetype(refs.size());
    if (step != 0 && tab->showsSeparateRepresentations() && currentIndex < refCount) {
        const int direction = step > 0 ? 1 : -1;
        while (index >= 0 && index < refCount && refs[size_t(index)] == refs[size_t(currentIndex)])
            index += direction;
    }
    if (index < 0 || index >= qsizetype(snapshot->browserItemIDs().size()))
        return;
    const BrowserItemID next = snapshot->browserItemIDs()[size_t(index)];
    tab->setHasUserEstablishedFocus(true);
    tab->browserStore().setSelection({next}, next);
}

bool CullingActionCoordinator::toggleLock(const std::vector<kestrum::SessionCullable>& targets,
                                          const std::shared_ptr<TabContext>& tab, TabRefreshCallback refreshTab,
                                          ErrorCallback onError)
{
    if (!endpointCan(tab, kestrum::MediaEndpointCapabilities::setUserImmutable) || targets.empty())
        return false;
    const bool locks = std::any_of(targets.begin(), targets.end(), [](const kestrum::SessionCullable& target) {
        return !target.cullable.isUserImmutable();
    });
    if (const auto session = tab->mediaSession()) {
        tab->setHasUserEstablishedFocus(true);
        startLockTask(locks, targets, tab, session, std::move(refreshTab), std::move(onError));
    }
    return true;
}

void CullingActionCoordinator::setLock(bool locked, const std::vector<kestrum::SessionCullable>& targets,
                                       const std::shared_ptr<TabContext>& tab, TabRefreshCallback refreshTab,
                                       ErrorCallback onError)
{
    std::vector<kestrum::SessionCullable> changing;
    std::copy_if(
        targets.begin(), targets.end(), std::back_inserter(changing),
        [locked](const kestrum::SessionCullable& target) { return target.cullable.isUserImmutable() != locked; });
    if (changing.empty() || !endpointCan(tab, kestrum::MediaEndpointCapabilities::setUserImmutable))
        return;
    const auto session = tab->mediaSession();
    if (!session)
        return;
    tab->setHasUserEstablishedFocus(true);
    startLockTask(locked, std::move(changing), tab, session, std::move(refreshTab), std::move(onError));
}

void CullingActionCoordinator::startLockTask(bool locked, std::vector<kestrum::SessionCullable> targets,
                                             const std::shared_ptr<TabContext>& tab,
                                             const std::shared_ptr<kestrum::MediaSession>& session,
                                             TabRefreshCallback refreshTab, ErrorCallback onError)
{
    const std::vector<kestrum::CullableRef> refs = refsOf(targets);
    auto report = [locked, onError](bool failed) {
        if (failed && onError)
            onError(locked ? cullingText("Some files could not be locked.")
                           : cullingText("Some files could not be unlocked."));
    };
    auto finish = [tab, session, refreshTab, report](bool failed) {
        if (refreshTab)
            refreshTab(tab, session, [report, failed] { report(failed); });
        else
            report(failed);
    };
    runInBackground(
        tab.get(), {},
        [session, locked, refs](std::stop_token stop) {
            return session->setUserImmutable(locked, refs, kestrum::MediaAssetSelection::all(), stop);
        },
        [finish](const kestrum::MediaEndpointOperationResult& result) { finish(!result.failed.empty()); },
        [finish](std::exception_ptr) { finish(true); });
}

} // namespace vantrel
