#include "Kestrum/core/Preferences.h"
#include "Kestrum/renditions/ImageAssetPreference.h"
#include "Kestrum/session/MediaSession.h"
#include "app/common/BackgroundCall.h"
#include "app/state/MediaSourceReadMessages.h"
#include "app/tabs/FolderMetadataLoadingPolicy.h"
#include "app/tabs/HydrationTitles.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/SourceSessionSteps.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabReadFailure.h"

#include <QMetaObject>

namespace vantrel {

namespace {

QHash<kestrum::CullableRef, kestrum::MediaEndpointReadError>
hydrationFailureHash(const std::unordered_map<kestrum::CullableRef, kestrum::MediaEndpointReadError>& failures)
{
    QHash<kestrum::CullableRef, kestrum::MediaEndpointReadError> hash;
    for (const auto& [ref, error] : failures)
        hash.insert(ref, error);
    return hash;
}

// Shows a failed metadata load in the tab (a cancellation is no failure),
// or the items whose metadata could not be read.
void reportHydrationOutcome(TabContext& tab, const kestrum::MediaDetailsHydrationState& state,
                            std::exception_ptr failure, const QString& title)
{
    if (failure) {
        if (!isCancellationFailure(failure))
            tab.setReadFailureMessage(mediaSourceReadFailureMessage(failure));
    } else if (!state.failuresByRef().empty()) {
        tab.applyMetadataLoadFailures(hydrationFailureHash(state.failuresByRef()), title);
    }
}

// What the metadata loading of a tab reads from XMP only and shows first.
struct HydrationChoice {
    bool updatesFilenames = false;
    bool usesXMP = false;
    QString title;
};

// Decided off the GUI thread: it may look at the folder's volume.
HydrationChoice chooseHydration(const std::optional<MediaSourceSelection>& selection,
                                const std::shared_ptr<kestrum::Preferences>& preferences)
{
    HydrationChoice choice;
    if (!selection) {
        choice.title = HydrationTitles::loadingMetadata();
        return choice;
    }
    choice.updatesFilenames = std::holds_alternative<MediaSourceSelection::ApplePhotos>(selection->source);
    if (const auto* folder = std::get_if<MediaSourceSelection::Filesystem>(&selection->source)) {
        choice.usesXMP =
            preferences && folderLoadsXMPOnlyMetadata(*preferences, standardizedFolderPath(folder->folderURL));
    } else {
        choice.usesXMP = true;
    }
    choice.title = choice.usesXMP ? HydrationTitles::loadingXMPMetadata() : HydrationTitles::loadingMetadata();
    if (choice.updatesFilenames)
        choice.title = HydrationTitles::updatingFilenames();
    return choice;
}

std::optional<HydrationProgress> startingProgress(const QString& title, qint64 total)
{
    if (total < 1)
        return std::nullopt;
    return HydrationProgress{title, 0, total};
}

} // namespace

// One run of a tab's metadata loading (the FTP variant or the staged one).
struct SourceSessionCoordinator::HydrationRun : std::enable_shared_from_this<HydrationRun> {
    SourceSessionCoordinator* coordinator = nullptr;
    std::weak_ptr<TabContext> tab;
    std::shared_ptr<kestrum::MediaSession> session;
    TabTaskHandle task;
    Context context;
    bool isReload = false;
    HydrationChoice choice;
    std::function<void()> finished;

    void end()
    {
        if (finished)
            std::exchange(finished, {})();
    }
    std::shared_ptr<TabContext> current() const { return sourcesession::currentTab(tab, session, task); }
    bool isApplePhotos() const { return choice.updatesFilenames; }

    // Runs `work` off the GUI thread; `then` gets the tab while the run is
    // current (the failure, if any, beside it); otherwise the run ends.
    template <typename Work, typename Then> void step(Work work, Then then)
    {
        using Result = std::invoke_result_t<Work, std::stop_token>;
        auto self = shared_from_this();
        runInBackground(
            coordinator->receiver(), coordinator->stopToken(),
            [work = std::move(work),
             stop = task->stopToken()](std::stop_token) mutable -> std::pair<Result, std::exception_ptr> {
                try {
                    return {work(stop), nullptr};
                } catch (...) {
                    return {Result{}, std::current_exception()};
                }
            },
            [self, then = std::move(then)](std::pair<Result, std::exception_ptr> result) mutable {
                const std::shared_ptr<TabContext> tab = self->current();
                if (!tab) {
                    self->end();
                    return;
                }
                then(tab, std::move(result.first), result.second);
            });
    }

    // Resolves the tab's query; `then` gets the resolution while the run is
    // current; otherwise the run ends.
    template <typename Then> void resolve(const std::shared_ptr<TabContext>& tab, Then then)
    {
        auto self = shared_from_this();
        tab->resolveQueryProjection(
            session,
            [self, then = std::move(then)](std::optional<BrowserProjectionResolution> resolution) mutable {
                const std::shared_ptr<TabContext> tab = self->current();
                if (!tab) {
                    self->end();
                    return;
                }
                then(tab, std::move(resolution));
            },
            task);
    }

    // A progress reporter bound to the session under `title`.
    kestrum::MediaDetailsHydrationProgressHandler reporter(const QString& title)
    {
        const std::weak_ptr<TabContext> weakTab = tab;
        const std::shared_ptr<kestrum::MediaSession> boundSession = session;
        QObject* receiver = coordinator->receiver();
        return [weakTab, boundSession, receiver, title](const kestrum::MediaDetailsHydrationProgress& progress) {
            QMetaObject::invokeMethod(
                receiver,
                [weakTab, boundSession, title, progress] {
                    if (const auto tab = sourcesession::currentTab(weakTab, boundSession))
                        tab->setHydrationProgress(HydrationProgress{title, progress.completed, progress.total});
                },
                Qt::QueuedConnection);
        };
    }

    // Statistics, publication and no progress line.
    void finish(const std::shared_ptr<TabContext>& tab)
    {
        const std::optional<std::vector<kestrum::CullableRef>> scope = tab->scopedStatisticsRequest().refs;
        step([session = session,
              scope](std::stop_token) { return sourcesession::readScopedStatistics(*session, scope); },
             [self = shared_from_this()](const std::shared_ptr<TabContext>& tab, kestrum::MediaStatistics statistics,
                                         std::exception_ptr) {
                 tab->setStatistics(std::move(statistics));
                 if (self->context.scheduleVellosetPublish)
                     self->context.scheduleVellosetPublish(tab);
                 tab->setHydrationProgress(std::nullopt);
                 self->end();
             });
    }

    // Applies the resolution and finishes, unless the tab is loading.
    void applyAndFinish(const std::shared_ptr<TabContext>& tab, const BrowserProjectionResolution& resolution)
    {
        if (tab->isLoading()) {
            tab->setHydrationProgress(std::nullopt);
            end();
            return;
        }
        sourcesession::applyResolution(*tab, resolution);
        finish(tab);
    }

    // The FTP variant: lightweight details (of the narrowing only when
    // watching new items), then the projection.
    void runFTP(const std::shared_ptr<TabContext>& tab)
    {
        std::optional<std::vector<kestrum::CullableRef>> refs;
        if (tab->isWatchNewOnlyFTPTab()) {
            const auto& narrowing = tab->cullableQuery().narrowingRefs;
            refs = narrowing ? std::vector<kestrum::CullableRef>(narrowing->begin(), narrowing->end())
                             : std::vector<kestrum::CullableRef>{};
        }
        step([session = session, refs](std::stop_token stop) { return session->hydrateLightweightDetails(refs, stop); },
             [self = shared_from_this()](const std::shared_ptr<TabContext>& tab, int, std::exception_ptr failure) {
                 showReadFailure(*tab, failure);
                 if (tab->isLoading()) {
                     tab->setHydrationProgress(std::nullopt);
                     self->end();
                     return;
                 }
                 self->resolve(tab, [self](const std::shared_ptr<TabContext>& tab,
                                           std::optional<BrowserProjectionResolution> resolution) {
                     if (!resolution) {
                         tab->setHydrationProgress(std::nullopt);
                         self->end();
                         return;
                     }
                     self->applyAndFinish(tab, *resolution);
                 });
             });
    }

    // The staged variant.
    void run(const std::shared_ptr<TabContext>& tab)
    {
        if (!choice.updatesFilenames && !choice.usesXMP) {
            runFullDetails(tab);
            return;
        }
        step([session =
                  session](std::stop_token stop) { return session->hydrateLightweightDetails(std::nullopt, stop); },
             [self = shared_from_this()](const std::shared_ptr<TabContext>& tab, int, std::exception_ptr failure) {
                 showReadFailure(*tab, failure);
                 if (self->choice.updatesFilenames) {
                     self->runCachedDetails();
                     return;
                 }
                 self->resolve(tab, [self](const std::shared_ptr<TabContext>& tab,
                                           std::optional<BrowserProjectionResolution> resolution) {
                     self->afterProjection(tab, std::move(resolution));
                 });
             });
    }

    void runCachedDetails()
    {
        step(
            [session = session](std::stop_token stop) {
                return session->hydrateCachedDetails(std::nullopt, kestrum::ImageAssetPreference::rawThenProcessed,
                                                     stop);
            },
            [self = shared_from_this()](const std::shared_ptr<TabContext>& tab, int applied,
                                        std::exception_ptr failure) {
                showReadFailure(*tab, failure);
                if (failure || applied <= 0 || tab->isLoading()) {
                    self->runAssetSummaries();
                    return;
                }
                self->resolve(tab, [self](const std::shared_ptr<TabContext>& tab,
                                          std::optional<BrowserProjectionResolution> resolution) {
                    if (!resolution) {
                        self->runAssetSummaries();
                        return;
                    }
                    sourcesession::applyResolution(*tab, *resolution);
                    self->refreshStatistics(tab, [self] { self->runAssetSummaries(); });
                });
            });
    }

    void refreshStatistics(const std::shared_ptr<TabContext>& tab, std::function<void()> then)
    {
        const std::optional<std::vector<kestrum::CullableRef>> scope = tab->scopedStatisticsRequest().refs;
        step([session = session,
              scope](std::stop_token) { return sourcesession::readScopedStatistics(*session, scope); },
             [then = std::move(then)](const std::shared_ptr<TabContext>& tab, kestrum::MediaStatistics statistics,
                                      std::exception_ptr) {
                 tab->setStatistics(std::move(statistics));
                 then();
             });
    }

    void runAssetSummaries()
    {
        auto progress = filenameProgressHandler();
        step(
            [session = session, progress](std::stop_token stop) {
                std::vector<kestrum::CullableRef> refs;
                for (const kestrum::SessionCullable& item : session->cullables())
                    refs.push_back(item.cullable.ref);
                return session->hydrateAssetSummaries(refs, 100, 2, progress, stop);
            },
            [self = shared_from_this()](const std::shared_ptr<TabContext>& tab,
                                        kestrum::AssetSummaryHydrationResult result, std::exception_ptr failure) {
                showReadFailure(*tab, failure);
                if (!result.failuresByRef.empty())
                    tab->setReadFailureMessage(QCoreApplication::translate(
                        "SourceSessionCoordinator", "Some asset information could not be loaded."));
                self->resolve(tab, [self](const std::shared_ptr<TabContext>& tab,
                                          std::optional<BrowserProjectionResolution> resolution) {
                    self->afterProjection(tab, std::move(resolution));
                });
            });
    }

    // Re-projects after the first hundred file names, every 500th and the
    // last; shows the count while the tab loads.
    kestrum::AssetSummaryHydrationProgressHandler filenameProgressHandler()
    {
        const std::weak_ptr<HydrationRun> weakSelf = shared_from_this();
        QObject* receiver = coordinator->receiver();
        return [weakSelf, receiver](const kestrum::AssetSummaryHydrationProgress& progress) {
            if (!(progress.completed % 500 == 0 || progress.completed < 101 || progress.completed == progress.total))
                return;
            QMetaObject::invokeMethod(
                receiver,
                [weakSelf, progress] {
                    if (const auto self = weakSelf.lock())
                        self->updateFilenameProgress(progress.completed, progress.total);
                },
                Qt::QueuedConnection);
        };
    }

    void updateFilenameProgress(qint64 completed, qint64 total)
    {
        const std::shared_ptr<TabContext> tab = current();
        if (!tab)
            return;
        const HydrationProgress shown{HydrationTitles::updatingFilenames(), completed, total};
        if (tab->isLoading()) {
            tab->setHydrationProgress(shown);
            return;
        }
        const std::weak_ptr<TabContext> weakTab = tab;
        auto self = shared_from_this();
        tab->resolveQueryProjection(
            session,
            [self, shown](std::optional<BrowserProjectionResolution> resolution) {
                const std::shared_ptr<TabContext> tab = self->current();
                if (!tab || !resolution)
                    return;
                sourcesession::applyResolution(*tab, *resolution);
                const std::optional<std::vector<kestrum::CullableRef>> scope = tab->scopedStatisticsRequest().refs;
                const std::weak_ptr<TabContext> weakTab = tab;
                runInBackground(
                    self->coordinator->receiver(), self->coordinator->stopToken(),
                    [session = self->session, scope](std::stop_token) {
                        return sourcesession::readScopedStatistics(*session, scope);
                    },
                    [self, shown](kestrum::MediaStatistics statistics) {
                        if (const auto tab = self->current()) {
                            tab->setStatistics(std::move(statistics));
                            tab->setHydrationProgress(shown);
                        }
                    });
            },
            task);
    }

    void runFullDetails(const std::shared_ptr<TabContext>&)
    {
        const QString title = HydrationTitles::loadingMetadata();
        step(
            [session = session, isReload = isReload, title, progress = reporter(title)](std::stop_token stop) {
                return session->hydrateDetails(kestrum::ImageAssetPreference::rawThenProcessed, isReload, 4, title,
                                               progress, stop);
            },
            [self = shared_from_this(), title](const std::shared_ptr<TabContext>& tab,
                                               kestrum::MediaDetailsHydrationState state, std::exception_ptr failure) {
                reportHydrationOutcome(*tab, state, failure, title);
                self->resolve(tab, [self](const std::shared_ptr<TabContext>& tab,
                                          std::optional<BrowserProjectionResolution> resolution) {
                    self->afterProjection(tab, std::move(resolution));
                });
            });
    }

    // Loads what the query needs to be evaluated exactly (never for the
    // Photos library), then applies and finishes.
    void afterProjection(const std::shared_ptr<TabContext>& tab, std::optional<BrowserProjectionResolution> resolution)
    {
        if (!resolution) {
            end();
            return;
        }
        const auto& missing = resolution->value.missingDetailsForAccurateEvaluation;
        if (isApplePhotos() || missing.empty()) {
            applyAndFinish(tab, *resolution);
            return;
        }
        const QString title = HydrationTitles::loadingRequiredMetadata();
        const std::vector<kestrum::CullableRef> refs(missing.begin(), missing.end());
        step(
            [session = session, refs, title, progress = reporter(title)](std::stop_token stop) {
                return session->hydrateTargetedDetails(refs, kestrum::ImageAssetPreference::rawThenProcessed, false, 4,
                                                       title, progress, stop);
            },
            [self = shared_from_this(), title](const std::shared_ptr<TabContext>& tab,
                                               kestrum::MediaDetailsHydrationState state, std::exception_ptr failure) {
                reportHydrationOutcome(*tab, state, failure, title);
                self->resolve(tab, [self](const std::shared_ptr<TabContext>& tab,
                                          std::optional<BrowserProjectionResolution> resolution) {
                    if (!resolution) {
                        self->end();
                        return;
                    }
                    self->applyAndFinish(tab, *resolution);
                });
            });
    }
};

void SourceSessionCoordinator::startMetadataLoading(const std::shared_ptr<TabContext>& tab,
                                                    const std::shared_ptr<kestrum::MediaSession>& session, qint64 total,
                                                    bool isReload, const Context& context,
                                                    std::function<void()> finished)
{
    auto run = std::make_shared<HydrationRun>();
    run->coordinator = this;
    run->tab = tab;
    run->session = session;
    run->task = TabTask::make();
    run->context = context;
    run->isReload = isReload;
    run->finished = std::move(finished);
    if (tab->hydrationTask())
        tab->hydrationTask()->cancel();
    tab->setHydrationTask(run->task);

    const bool isFTP = tab->sourceContext() && tab->sourceContext()->endpoint &&
                       tab->sourceContext()->endpoint->kind() == kestrum::MediaEndpointKind::ftp;
    if (isFTP) {
        tab->setHydrationProgress(startingProgress(HydrationTitles::loadingXMPMetadata(), total));
        run->runFTP(tab);
        return;
    }
    // The choice may look at the folder's volume, which can wait on a
    // network mount: it is made off the GUI thread.
    const std::optional<MediaSourceSelection> selection = tab->sourceSelection();
    const std::shared_ptr<kestrum::Preferences> preferences = context.preferences;
    run->step([selection, preferences](std::stop_token) { return chooseHydration(selection, preferences); },
              [run, total](const std::shared_ptr<TabContext>& tab, HydrationChoice choice, std::exception_ptr) {
                  run->choice = std::move(choice);
                  tab->setHydrationProgress(startingProgress(run->choice.title, total));
                  run->run(tab);
              });
}

} // namespace vantrel
