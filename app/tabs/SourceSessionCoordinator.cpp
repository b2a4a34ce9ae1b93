#include "app/tabs/SourceSessionCoordinator.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserStore.h"
#include "app/common/BackgroundCall.h"
#include "app/state/MediaSourceReadMessages.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/SourceOpeningError.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/tabs/TabReadFailure.h"

#include <utility>

namespace vantrel {

namespace {

// What a background read hands back for a tab: the session's items and the
// tab's query resolved over them.
struct SessionItemsForTab {
    std::vector<kestrum::SessionCullable> items;
    std::vector<kestrum::SessionCullable> projected;
};

SessionItemsForTab readSessionItemsForTab(kestrum::MediaSession& session, const kestrum::CullableQuery& query)
{
    return SessionItemsForTab{session.cullables(), session.project(query).items};
}

// Installs items read from the session in the tab and shows them.
void installSessionItems(TabContext& tab, SessionItemsForTab read)
{
    tab.browserStore().replaceSourceSnapshots(std::move(read.items));
    tab.browserStore().setProjectedSnapshots(std::move(read.projected));
    tab.applyProjection();
}

// The scoped root a folder is read under: the root itself for the root's own
// folder, else the folder under the root's bookmark, access URL and mode.
std::shared_ptr<const kestrum::ScopedURL> folderScopedURL(const MediaSourceSelection::Filesystem& source)
{
    const QUrl folderURL = QUrl::fromLocalFile(standardizedFolderPath(source.folderURL));
    const auto& root = source.securityScopedRoot;
    if (!root)
        return std::make_shared<const kestrum::ScopedURL>(folderURL, std::nullopt, false, std::nullopt,
                                                          kestrum::ScopedURL::AccessMode::direct);
    if (standardizedFolderPath(root->url()) == folderURL.toLocalFile())
        return root;
    return std::make_shared<const kestrum::ScopedURL>(folderURL, root->bookmarkData(), root->isBookmarkDataStale(),
                                                      root->securityScopedAccessURL(), root->accessMode());
}

} // namespace

SourceSessionCoordinator::SourceSessionCoordinator() : receiver_(std::make_unique<QObject>())
{
}

SourceSessionCoordinator::~SourceSessionCoordinator()
{
    stop_.request_stop();
}

// Opening.

void SourceSessionCoordinator::openSelection(const MediaSourceSelection& selection, bool inNewTab,
                                             const SourceContext& context, OpenedTab done)
{
    TabManager* tabManager = context.tabManager.data();
    if (!tabManager) {
        done(nullptr);
        return;
    }
    // A new tab for a source that another tab shows already: that tab.
    if (inNewTab) {
        for (const auto& tab : tabManager->tabs()) {
            if (!tab->sourceSelection() || tab->sourceSelection()->id != selection.id)
                continue;
            tabManager->setSelectedTabID(tab->id());
            if (!tab->mediaSession() && !tab->isLoading()) {
                startLoad(selection, tab, context, std::move(done));
                return;
            }
            const bool shows = !tab->isLoading() && !tab->errorMessage();
            if (shows && context.requestGridFocus)
                context.requestGridFocus();
            done(shows ? tab : nullptr);
            return;
        }
    }
    // The target: an empty only tab is reused for a new one.
    std::shared_ptr<TabContext> target;
    if (inNewTab) {
        const auto& tabs = tabManager->tabs();
        target = tabs.size() == 1 && !tabs.front()->sourceSelection() ? tabs.front() : tabManager->addTab();
    } else {
        target = tabManager->currentTab();
        if (!target)
            target = tabManager->addTab();
    }
    tabManager->setSelectedTabID(target->id());
    startLoad(selection, target, context, std::move(done));
}

void SourceSessionCoordinator::startLoad(const MediaSourceSelection& selection, const std::shared_ptr<TabContext>& tab,
                                         const SourceContext& context, OpenedTab done)
{
    auto load = [this, selection, weakTab = std::weak_ptr<TabContext>(tab), context,
                 done = std::move(done)](bool confirmed) mutable {
        const std::shared_ptr<TabContext> tab = weakTab.lock();
        if (!confirmed || !tab || stop_.stop_requested()) {
            done(nullptr);
            return;
        }
        // Everything derived from the previous source goes.
        tab->setIsLoading(true);
        tab->setErrorMessage(std::nullopt);
        tab->setReadFailureMessage(std::nullopt);
        tab->setConnectionState(kestrum::MediaEndpointConnectionState::connected());
        tab->browserStore().replaceSourceSnapshots({});
        tab->browserStore().setProjectedSnapshots({});
        tab->applyProjection();
        tab->setSourceSelection(selection);
        std::optional<MediaSourceRuntimeContext> runtime;
        try {
            runtime = makeRuntimeContext(selection, context.dependencies);
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            tab->setSourceContext(std::nullopt);
            tab->setMediaSession(nullptr);
            tab->setSourceSelection(std::nullopt);
            tab->setErrorMessage(failureDescription(failure));
            tab->setIsLoading(false);
            done(nullptr);
            return;
        }
        const std::shared_ptr<kestrum::MediaSession> session = runtime->session;
        tab->setSourceContext(std::move(runtime));
        tab->setMediaSession(session);
        const kestrum::CullableQuery query = tab->cullableQuery();
        auto finish = [weakTab, session, selectionID = selection.id, context](OpenedTab& done) {
            const std::shared_ptr<TabContext> tab = weakTab.lock();
            if (!tab || !tab->sourceSelection() || tab->sourceSelection()->id != selectionID || tab->isLoading() ||
                tab->errorMessage()) {
                done(nullptr);
                return;
            }
            if (context.requestGridFocus)
                context.requestGridFocus();
            done(tab);
        };
        auto doneShared = std::make_shared<OpenedTab>(std::move(done));
        runInBackground(
            receiver_.get(), stop_.get_token(),
            [session, query](std::stop_token stop) {
                session->loadCullables(stop);
                const kestrum::MediaEndpointConnectionState state = session->connectionState(stop);
                return std::make_pair(readSessionItemsForTab(*session, query), state);
            },
            [weakTab, session, context, finish,
             doneShared](std::pair<SessionItemsForTab, kestrum::MediaEndpointConnectionState> read) {
                const std::shared_ptr<TabContext> tab = weakTab.lock();
                if (!tab || tab->mediaSession() != session) {
                    (*doneShared)(nullptr);
                    return;
                }
                installSessionItems(*tab, std::move(read.first));
                tab->setConnectionState(read.second);
                tab->setIsLoading(false);
                if (context.sessionContext.scheduleVellosetPublish)
                    context.sessionContext.scheduleVellosetPublish(tab);
                finish(*doneShared);
            },
            [weakTab, session, doneShared](std::exception_ptr failure) {
                const std::shared_ptr<TabContext> tab = weakTab.lock();
                if (tab && tab->mediaSession() == session && !isCancellationFailure(failure)) {
                    tab->setErrorMessage(mediaSourceReadFailureMessage(failure));
                    tab->setIsLoading(false);
                }
                (*doneShared)(nullptr);
            });
    };
    if (tab->sourceSelection() && context.confirmSourceReplacement) {
        context.confirmSourceReplacement(tab, std::move(load));
        return;
    }
    load(true);
}

void SourceSessionCoordinator::openSidebarNodes(const QStringList&, SourceSidebarNodeKind, std::optional<bool>, bool,
                                                FTPSourceOpenMode, const SourceContext&,
                                                std::function<void()> completion)
{
    // Resolving sidebar nodes into selections arrives with the sidebar's
    // trees; until then no node resolves to a source.
    if (completion)
        completion();
}

// Reloading.

void SourceSessionCoordinator::reloadSource(const std::shared_ptr<TabContext>& tab, const Context&,
                                            std::function<void()> completion)
{
    auto finish = [completion = std::move(completion)] {
        if (completion)
            completion();
    };
    if (!tab || !tab->mediaSession() || !tab->sourceContext()) {
        finish();
        return;
    }
    const std::shared_ptr<kestrum::MediaSession> session = tab->mediaSession();
    tab->setIsLoading(true);
    tab->setErrorMessage(std::nullopt);
    tab->setReadFailureMessage(std::nullopt);
    tab->setItemOperationFailureMessages({});
    const kestrum::CullableQuery query = tab->cullableQuery();
    using Reloaded = std::pair<kestrum::MediaEndpointConnectionState, std::optional<SessionItemsForTab>>;
    const std::weak_ptr<TabContext> weakTab = tab;
    runInBackground(
        receiver_.get(), stop_.get_token(),
        [session, query](std::stop_token stop) -> Reloaded {
            const kestrum::MediaEndpointConnectionState state = session->connectionState(stop);
            if (state.kind() != kestrum::MediaEndpointConnectionState::Kind::connected)
                return {state, std::nullopt};
            session->refreshCullables(stop);
            return {session->connectionState(stop), readSessionItemsForTab(*session, query)};
        },
        [weakTab, session, finish](Reloaded reloaded) {
            const std::shared_ptr<TabContext> tab = weakTab.lock();
            if (tab && tab->mediaSession() == session) {
                if (reloaded.second)
                    installSessionItems(*tab, std::move(*reloaded.second));
                tab->setConnectionState(reloaded.first);
                tab->setIsLoading(false);
            }
            finish();
        },
        [weakTab, session, finish](std::exception_ptr failure) {
            const std::shared_ptr<TabContext> tab = weakTab.lock();
            if (tab && tab->mediaSession() == session) {
                showReadFailure(*tab, failure);
                tab->setIsLoading(false);
            }
            finish();
        });
}

// Re-projection.

void SourceSessionCoordinator::applySessionProjection(
    const std::shared_ptr<TabContext>& tab, const std::shared_ptr<kestrum::MediaSession>& session,
    const std::optional<std::vector<kestrum::SessionCullable>>& replacement, TabCallback scheduleVellosetPublish,
    TabCallback reconcilePresentedFullView, std::function<void()> completion)
{
    auto finish = [completion = std::move(completion)] {
        if (completion)
            completion();
    };
    if (!tab || !session || tab->mediaSession() != session) {
        finish();
        return;
    }
    const kestrum::CullableQuery query = tab->cullableQuery();
    const std::weak_ptr<TabContext> weakTab = tab;
    runInBackground(
        receiver_.get(), stop_.get_token(),
        [session, query, replacement](std::stop_token) {
            SessionItemsForTab read = readSessionItemsForTab(*session, query);
            if (replacement)
                read.items = *replacement;
            return read;
        },
        [weakTab, session, query, scheduleVellosetPublish, reconcilePresentedFullView,
         finish](SessionItemsForTab read) {
            const std::shared_ptr<TabContext> tab = weakTab.lock();
            // A result that another change overtook is dropped.
            if (tab && tab->mediaSession() == session && tab->cullableQuery() == query) {
                installSessionItems(*tab, std::move(read));
                if (reconcilePresentedFullView)
                    reconcilePresentedFullView(tab);
                if (scheduleVellosetPublish)
                    scheduleVellosetPublish(tab);
            }
            finish();
        },
        [finish](std::exception_ptr) { finish(); });
}

void SourceSessionCoordinator::applyCurrentSessionSnapshot(const std::shared_ptr<kestrum::MediaSession>& session,
                                                           const std::shared_ptr<TabContext>& tab,
                                                           std::function<void()> completion)
{
    applySessionProjection(tab, session, std::nullopt, {}, {}, std::move(completion));
}

void SourceSessionCoordinator::applyAutomaticFileWatching(bool, const Tabs& tabs, const Context&)
{
    for (const auto& tab : tabs) {
        if (!tab || !tab->sourceContext() || !tab->sourceContext()->endpoint || !tab->mediaSession() ||
            tab->sourceContext()->endpoint->kind() != kestrum::MediaEndpointKind::filesystem)
            continue;
        // Following a session's file-system events arrives with the session
        // observation; until then open folder tabs do not follow changes.
    }
}

void SourceSessionCoordinator::refreshApplePhotosTabs(const QSet<QString>& rawRefs, const Tabs& tabs,
                                                      TabCallback scheduleVellosetPublish,
                                                      TabCallback reconcilePresentedFullView,
                                                      std::function<void()> completion)
{
    if (rawRefs.isEmpty()) {
        if (completion)
            completion();
        return;
    }
    // The tabs one after another, each step starting the next when done.
    struct Walk {
        Tabs tabs;
        size_t next = 0;
        std::function<void()> step;
    };
    auto walk = std::make_shared<Walk>();
    walk->tabs = tabs;
    std::weak_ptr<Walk> weakWalk = walk;
    walk->step = [this, weakWalk, rawRefs, scheduleVellosetPublish, reconcilePresentedFullView,
                  completion = std::move(completion)]() mutable {
        const std::shared_ptr<Walk> walk = weakWalk.lock();
        if (!walk)
            return;
        while (walk->next < walk->tabs.size()) {
            const std::shared_ptr<TabContext> tab = walk->tabs[walk->next++];
            if (!tab || !tab->mediaSession() || !tab->sourceSelection() ||
                !std::holds_alternative<MediaSourceSelection::ApplePhotos>(tab->sourceSelection()->source))
                continue;
            const std::shared_ptr<kestrum::MediaSession> session = tab->mediaSession();
            auto afterHydration = [this, walk, tab, session, scheduleVellosetPublish,
                                   reconcilePresentedFullView](bool hadItems, std::exception_ptr failure) {
                if (failure)
                    showReadFailure(*tab, failure);
                if (hadItems && tab->mediaSession() == session) {
                    applySessionProjection(tab, session, std::nullopt, scheduleVellosetPublish,
                                           reconcilePresentedFullView, [walk] { walk->step(); });
                    return;
                }
                walk->step();
            };
            runInBackground(
                receiver_.get(), stop_.get_token(),
                [session, rawRefs](std::stop_token stop) -> std::pair<bool, std::exception_ptr> {
                    std::vector<kestrum::CullableRef> refs;
                    for (const auto& item : session->cullables()) {
                        if (rawRefs.contains(item.cullable.ref.rawValue))
                            refs.push_back(item.cullable.ref);
                    }
                    if (refs.empty())
                        return {false, nullptr};
                    try {
                        session->hydrateLightweightDetails(refs, stop);
                    } catch (...) {
                        return {true, std::current_exception()};
                    }
                    return {true, nullptr};
                },
                [afterHydration](std::pair<bool, std::exception_ptr> result) {
                    afterHydration(result.first, result.second);
                },
                [afterHydration](std::exception_ptr failure) { afterHydration(false, failure); });
            return;
        }
        if (completion)
            std::exchange(completion, {})();
    };
    auto start = walk->step;
    start();
}

// Runtime contexts and selections.

MediaSourceRuntimeContext SourceSessionCoordinator::makeRuntimeContext(const MediaSourceSelection& selection,
                                                                       const SourceDependencies& dependencies)
{
    const auto* folder = std::get_if<MediaSourceSelection::Filesystem>(&selection.source);
    if (!folder)
        throw SourceOpeningError(SourceOpeningError::Kind::unsupportedSource);
    auto endpoint = std::make_shared<kestrum::FilesystemEndpoint>(
        kestrum::FilesystemEndpoint::Roots{folderScopedURL(*folder)}, folder->isRecursive);
    kestrum::MediaLocationSnapshot location{endpoint->id(), endpoint->kind(), std::nullopt,
                                            standardizedFolderPath(folder->folderURL)};
    auto session = kestrum::MediaSession::create(endpoint, dependencies.activityLog, std::move(location));
    return MediaSourceRuntimeContext{selection, std::move(endpoint), std::move(session)};
}

MediaSourceSelection SourceSessionCoordinator::makeFolderSelection(const QUrl& folderURL,
                                                                   std::optional<QByteArray> bookmarkData,
                                                                   bool isRecursive)
{
    return vantrel::makeFolderSelection(folderURL, std::move(bookmarkData), isRecursive);
}

void SourceSessionCoordinator::rebaseFTPSelections(const QUuid& serverID, const QString& serverName,
                                                   const QString& basePath, const Tabs& tabs)
{
    for (const auto& tab : tabs) {
        if (!tab || !tab->sourceSelection())
            continue;
        const auto* ftp = std::get_if<MediaSourceSelection::FTP>(&tab->sourceSelection()->source);
        if (!ftp || ftp->serverID != serverID)
            continue;
        const MediaSourceSelection rebased =
            makeFTPFolderSelection(serverID, serverName, basePath, ftp->remotePath, ftp->mode, ftp->isRecursive);
        if (tab->sourceContext()) {
            MediaSourceRuntimeContext runtime = *tab->sourceContext();
            runtime.selection = rebased;
            tab->setSourceContext(std::move(runtime));
        }
        tab->setSourceSelection(rebased);
    }
}

} // namespace vantrel
