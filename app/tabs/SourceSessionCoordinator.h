#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/browser/BrowserProjectionResolution.h"
#include "app/sidebar/SourceSidebarNodeKind.h"
#include "app/state/FTPSourceOpenMode.h"
#include "app/state/MediaSourceRuntimeContext.h"
#include "app/state/MediaSourceSelection.h"
#include "app/tabs/CameraCatalogProgress.h"
#include "app/tabs/FolderPicker.h"
#include "app/tabs/TabCallbacks.h"
#include "app/tabs/TabTask.h"
#include "persistence/VantrelStore.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace kestrum {
class MediaActivityLog;
class MediaSession;
class Preferences;
class ScopedURL;
} // namespace kestrum

namespace vantrel::persistence {
class MetadataOverlayStore;
struct FTPServerRecord;
struct RecentFolderRecord;
} // namespace vantrel::persistence

namespace vantrel {

struct ApplePhotosContainerNode;
class SecretStore;
class SourceSidebarState;
class TabContext;
class TabManager;

// Opens sources in tabs, reloads them, follows their sessions and
// re-projects tabs after their items changed. Keeps no reference to the
// application state: every request carries what it needs of it in a
// context value whose callbacks hold the state weakly. All operations run on
// the GUI thread; the asynchronous ones report through a completion, called
// on the GUI thread when their work has finished (also when they did
// nothing).
class SourceSessionCoordinator {
public:
    using Tabs = std::vector<std::shared_ptr<TabContext>>;

    // The callbacks a request needs from the application state.
    struct Context {
        bool automaticFileWatchingEnabled = true;
        TabCallback scheduleVellosetPublish;
        TabCallback reconcilePresentedFullView;
        // The preferences the loading reads (metadata loading policy,
        // camera notice, keeping changed items visible); defaults without.
        std::shared_ptr<kestrum::Preferences> preferences;
    };

    // The stores and the activity log as they were when the context was
    // built; no store before the database is open.
    struct SourceDependencies {
        std::optional<persistence::VantrelStore> persistenceStore;
        std::shared_ptr<persistence::MetadataOverlayStore> metadataOverlayStore;
        std::shared_ptr<kestrum::MediaActivityLog> activityLog;
        // Where saved server passwords are kept; without one a server is
        // opened with an empty password.
        std::shared_ptr<SecretStore> secretStore;
        std::shared_ptr<kestrum::Preferences> preferences;
    };

    // Asked before a tab that already shows a source gets another one;
    // answers through the continuation, true to go on.
    using ConfirmSourceReplacement =
        std::function<void(const std::shared_ptr<TabContext>& tab, std::function<void(bool)> answer)>;
    // Asks the application state to open a source (in a new tab when the
    // flag is set) and to show the item at the file URL when one is given.
    using RequestSourceOpening = std::function<void(const MediaSourceSelection& selection, bool inNewTab,
                                                    const std::optional<QUrl>& fileURL, std::function<void()> done)>;

    // Everything a source is opened with, built anew for every request.
    struct SourceContext {
        QPointer<TabManager> tabManager;
        std::shared_ptr<SourceSidebarState> sourceSidebarState;
        SourceDependencies dependencies;
        Context sessionContext;
        ConfirmSourceReplacement confirmSourceReplacement;
        RequestSourceOpening requestSourceOpening;
        std::function<void()> requestGridFocus;
    };

    // The tab that shows the opened source, or null.
    using OpenedTab = std::function<void(std::shared_ptr<TabContext> tab)>;

    SourceSessionCoordinator();
    virtual ~SourceSessionCoordinator();
    SourceSessionCoordinator(const SourceSessionCoordinator&) = delete;
    SourceSessionCoordinator& operator=(const SourceSessionCoordinator&) = delete;

    // Opening.

    // Opens the selection in the current tab or, with `inNewTab`, in a new
    // one (selecting a tab that shows it already), asking before a shown
    // source is replaced; `done` gets the tab that shows the source, or null
    // when the user kept the old source or the opening failed (the tab then
    // shows why).
    virtual void openSelection(const MediaSourceSelection& selection, bool inNewTab, const SourceContext& context,
                               OpenedTab done);
    // Loads the selection into the tab. A load of the same selection already
    // running in the tab is joined; one of another selection is cancelled.
    // `done` runs when the tab's load has ended (also when it stopped early).
    void startSourceLoad(const MediaSourceSelection& selection, const std::shared_ptr<TabContext>& tab,
                         const SourceContext& context, std::function<void()> done);
    // Opens the current tab's source when the tab has a selection but no
    // session and is not loading (tabs restored at launch).
    virtual void loadSelectedTabSourceIfNeeded(const SourceContext& context, std::function<void()> done = {});
    // Whether a load is registered for the tab.
    bool hasSourceLoad(const QUuid& tabID) const { return sourceLoads_.contains(tabID); }

    // The tab a source opens into: with `inNewTab` a new tab (a lone empty
    // tab is reused), else the current tab; never null.
    static std::shared_ptr<TabContext> resolveTargetTab(bool inNewTab, TabManager& tabManager);
    // Adds a folder that opened in `tab` and is still shown there, connected,
    // to the recent folders.
    static void recordRecentFolderIfLoaded(const MediaSourceSelection& selection, const TabContext& tab,
                                           const SourceDependencies& dependencies);

    // Opens sidebar nodes of one kind one after another, each in a tab of
    // its own (a tab that shows the node's source already is selected).
    // Nodes that are not found or do not resolve are passed over; a node
    // whose selection the sidebar cannot make leaves its reason on the
    // sidebar's error line. `includeSubfolders` absent defers to the node
    // kind's rule over `defaultIncludeSubfolders`; `remoteServerOption` is
    // read by remote-server nodes only.
    virtual void openSidebarNodes(const QStringList& nodeIDs, SourceSidebarNodeKind kind,
                                  std::optional<bool> includeSubfolders, bool defaultIncludeSubfolders,
                                  FTPSourceOpenMode remoteServerOption, const SourceContext& context,
                                  std::function<void()> completion);

    // Folder picker and recent folders.

    // Asks for a folder ("Open", with the message of a plain or a recursive
    // load) and opens it in the current tab; nothing when cancelled.
    void chooseFolderToLoad(bool recursive, const SourceContext& context, std::function<void()> done = {});
    // Opens a recent folder when it still resolves to a folder.
    void openRecentFolder(const persistence::RecentFolderRecord& record, const SourceContext& context,
                          std::function<void()> done = {});
    // Opens the folder in the current tab under a new bookmark; when no
    // bookmark can be made, the current tab is emptied and shows why.
    static void openFolderURL(const QUrl& folderURL, bool recursive, const SourceContext& context,
                              std::function<void()> done = {});
    // The picker the commands ask; the application's dialog unless replaced.
    void setFolderChooser(FolderChooser chooser) { folderChooser_ = std::move(chooser); }

    // Opens a written destination folder, with its subfolders, in a new tab;
    // with `keepsSelectedTab` the tab selected before stays selected.
    static void openFolderInNewTab(const std::shared_ptr<const kestrum::ScopedURL>& folder, bool keepsSelectedTab,
                                   const SourceContext& context, std::function<void()> done = {});

    // Folder moves and deletions.

    // After the folder at `oldURL` moved to `newURL`: every folder tab at or
    // below it is pointed at the new place and loaded there, one after
    // another in tab order; the selected tab stays selected.
    void repointFilesystemTabs(const QUrl& oldURL, const QUrl& newURL, const SourceContext& context,
                               std::function<void()> done = {});
    // The same for the folders of a saved server after a remote move.
    void repointFTPTabs(const persistence::FTPServerRecord& server, const QString& oldPath, const QString& newPath,
                        const SourceContext& context, std::function<void()> done = {});
    // Close the tabs showing a deleted folder or anything below it ("/a/bc"
    // is not below "/a/b"); the tab manager empties the only tab instead.
    static void closeTabsShowingFolder(const QUrl& folderURL, TabManager& tabManager);
    static void closeTabsShowingFTPFolder(const QUuid& serverID, const QString& remotePath, TabManager& tabManager);
    // Closes the tabs showing the deleted Photos-library node or a node
    // below it.
    static void closeTabsShowingApplePhotosNodes(const ApplePhotosContainerNode& node, TabManager& tabManager);

    // Reloading and metadata.

    // Reads the tab's source again in place, keeping its selection, endpoint
    // and session; a tab without an open session is left as it is. Failures
    // are shown in the tab. Metadata loading started by the reload goes on
    // after `completion`.
    virtual void reloadSource(const std::shared_ptr<TabContext>& tab, const Context& context,
                              std::function<void()> completion);
    // Shows the metadata progress on the tab, starts the metadata loading
    // that fits its source (cancelling the tab's previous one) and stores it
    // in the tab; `finished` runs when that loading has ended.
    void startMetadataLoading(const std::shared_ptr<TabContext>& tab,
                              const std::shared_ptr<kestrum::MediaSession>& session, qint64 total, bool isReload,
                              const Context& context, std::function<void()> finished = {});

    // Session observation.

    // Starts the connection, statistics and session-event tasks of the tab
    // for `session` (the events only when the tab follows file changes).
    void startObservingSessionUpdates(const std::shared_ptr<kestrum::MediaSession>& session,
                                      const std::shared_ptr<TabContext>& tab, const Context& context);
    // Replaces the tab's session-events task by a new one for `session`.
    void startSessionEventObservation(const std::shared_ptr<kestrum::MediaSession>& session,
                                      const std::shared_ptr<TabContext>& tab, const Context& context);

    // Re-resolves the tab's query on the session's items (or on
    // `replacement`) and installs the result, then reconciles the full view
    // and publishes through the callbacks; nothing when the session is no
    // longer the tab's.
    virtual void applySessionProjection(const std::shared_ptr<TabContext>& tab,
                                        const std::shared_ptr<kestrum::MediaSession>& session,
                                        const std::optional<std::vector<kestrum::SessionCullable>>& replacement,
                                        TabCallback scheduleVellosetPublish, TabCallback reconcilePresentedFullView,
                                        std::function<void()> completion);
    // Resolves the tab's query against the session's current items and
    // installs the result.
    virtual void applyCurrentSessionSnapshot(const std::shared_ptr<kestrum::MediaSession>& session,
                                             const std::shared_ptr<TabContext>& tab, std::function<void()> completion);
    // Starts or stops following file-system changes in every open folder
    // tab with a session.
    virtual void applyAutomaticFileWatching(bool enabled, const Tabs& tabs, const Context& context);
    // Reloads, in every Photos-library tab, the loaded items whose raw ref is
    // in `rawRefs`, then re-projects the tab.
    virtual void refreshApplePhotosTabs(const QSet<QString>& rawRefs, const Tabs& tabs,
                                        TabCallback scheduleVellosetPublish, TabCallback reconcilePresentedFullView,
                                        std::function<void()> completion);

    // The endpoint and a new session for the selection. Throws
    // RuntimeContextError for FTP sources that cannot be reached, and
    // SourceOpeningError for kinds of source without an endpoint here.
    // Blocks while the endpoint's capabilities are found out (for as long
    // as a network mount stalls): call it off the GUI thread.
    virtual MediaSourceRuntimeContext makeRuntimeContext(const MediaSourceSelection& selection,
                                                         const SourceDependencies& dependencies);
    // What builds the runtime context of a load, run on a background thread
    // (the coordinator may be gone by then, so it keeps what it needs);
    // buildRuntimeContext unless replaced.
    using RuntimeContextFactory =
        std::function<MediaSourceRuntimeContext(const MediaSourceSelection&, const SourceDependencies&)>;
    void setRuntimeContextFactory(RuntimeContextFactory factory) { runtimeContextFactory_ = std::move(factory); }
    static MediaSourceRuntimeContext buildRuntimeContext(const MediaSourceSelection& selection,
                                                         const SourceDependencies& dependencies);
    // The selection of a folder given by URL.
    virtual MediaSourceSelection makeFolderSelection(const QUrl& folderURL, std::optional<QByteArray> bookmarkData,
                                                     bool isRecursive);
    // After a saved server's base path changed: the FTP selections of that
    // server shown by `tabs` are rebuilt with their ids, titles and display
    // paths in the current form.
    virtual void rebaseFTPSelections(const QUuid& serverID, const QString& serverName, const QString& basePath,
                                     const Tabs& tabs);

    // ---- File information and on-demand metadata ----

    // The inspector asks for the full details of the item it shows (none:
    // it shows nothing, and the running load is cancelled and forgotten).
    // Folder, FTP and camera tabs start loading them unless that very item
    // is being loaded; a Photos-library tab reads nothing and only marks the
    // item, when it is the sole selected one, until the inspector confirms
    // the need through requestFullMetadataFileInfo.
    virtual void requestFileInfoHydration(const std::optional<kestrum::CullableRef>& ref,
                                          const std::shared_ptr<TabContext>& tab);
    // Loads the details of the marked item; nothing for any other item.
    virtual void requestFullMetadataFileInfo(const kestrum::CullableRef& ref, const std::shared_ptr<TabContext>& tab);
    // Starts loading the item's full details for the tab, cancelling the
    // tab's earlier file-information load. The tab names the item as the
    // one being loaded until the load ends.
    void startFileInfoHydration(const kestrum::CullableRef& ref, const std::shared_ptr<TabContext>& tab);
    // Once the selection has settled for `fileInfoSettleDelay` and while
    // the item is the only selected one and the tab keeps its session:
    // reads the item's full details unless they are complete and refreshes
    // the item in the tab. Read failures show in the tab. `done` runs when
    // the work has ended (also when it did nothing or `task` was cancelled).
    void hydrateSelectedItemDetails(const kestrum::CullableRef& ref, const std::shared_ptr<TabContext>& tab,
                                    const TabTaskHandle& task, std::function<void()> done);
    static constexpr int fileInfoSettleDelayMilliseconds = 150;

    // Reads the missing full details of every item of the tab ("Loading
    // metadata"), respectively for the EXIF inspector ("Loading EXIF
    // metadata"), showing progress, recording per-item failures under that
    // title, then refreshes the tab's projection through the callbacks.
    // Nothing when the tab has no session or no item lacks full details.
    virtual void loadFullMetadata(const std::shared_ptr<TabContext>& tab, TabCallback scheduleVellosetPublish,
                                  TabCallback reconcilePresentedFullView, std::function<void()> completion = {});
    virtual void loadEXIFMetadata(const std::shared_ptr<TabContext>& tab, TabCallback scheduleVellosetPublish,
                                  TabCallback reconcilePresentedFullView, std::function<void()> completion = {});
    // Reads again the items of the tab's metadata issue; the issue then
    // keeps only the failures the retry reported again (none clears it).
    virtual void retryFailedMetadata(const std::shared_ptr<TabContext>& tab, TabCallback scheduleVellosetPublish,
                                     TabCallback reconcilePresentedFullView, std::function<void()> completion = {});

    // Watch-new-only FTP tabs whose endpoint reports stable arrivals show
    // each arrived item the session has loaded: a task adds it to the tab's
    // narrowing, reads its lightweight details and re-projects the tab.
    // Every other tab gets no such task (a running one is cancelled).
    void startStableArrivalsObservation(const std::shared_ptr<kestrum::MediaSession>& session,
                                        const std::shared_ptr<TabContext>& tab, const Context& context);

    // ---- end File information and on-demand metadata ----

    // ---- Sidebar nodes and Photos-library tabs ----
    // openSidebarNodes as a task of its own: once `task` is cancelled no
    // further node is looked up.
    static void openSidebarNodesInNewTabs(const QStringList& nodeIDs, SourceSidebarNodeKind kind,
                                          std::optional<bool> includeSubfolders, bool defaultIncludeSubfolders,
                                          FTPSourceOpenMode remoteServerOption, const SourceContext& context,
                                          TabTaskHandle task, std::function<void()> completion);
    // Opens one folder of a network location, connecting the location
    // first when it is not mounted; nothing when it cannot be connected or
    // the folder is not found.
    static void openNetworkLocationNode(const QString& nodeID, const QUuid& locationID, bool includeSubfolders,
                                        bool inNewTab, const SourceContext& context,
                                        std::function<void()> completion = {});
    // Opens All Photos, an album or a smart album of the Photos library.
    static void openApplePhotosNode(const ApplePhotosContainerNode& node, bool inNewTab, const SourceContext& context,
                                    std::function<void()> completion = {});
    // Asks for a folder ("Add") and adds it to the sidebar's saved folders;
    // no tab changes. Nothing when cancelled.
    void chooseFolderForSidebar(bool includeSubfolders, const SourceContext& context, std::function<void()> done = {});
    // ---- end Sidebar nodes and Photos-library tabs ----

    // ---- Camera catalogue progress ----
    // Shows the camera's catalogue progress as the tab's progress while the
    // tab shows `selection`; the returned task (null when the camera reports
    // no progress) ends it.
    TabTaskHandle observeCameraCatalogProgress(const ConnectedCamera& camera, const std::weak_ptr<TabContext>& tab,
                                               const MediaSourceSelection& selection);
    // Where cameras' catalogue progress comes from; none reports no progress.
    void setCameraCatalogProgressUpdates(CameraCatalogProgressUpdates updates)
    {
        cameraCatalogProgressUpdates_ = std::move(updates);
    }
    // ---- end Camera catalogue progress ----

protected:
    // The receiver of background results and the stop token that ends them
    // with the coordinator.
    QObject* receiver() const { return receiver_.get(); }
    std::stop_token stopToken() const { return stop_.get_token(); }

private:
    // A load registered for a tab: its id, the selection it loads, its task
    // and whoever waits for its end.
    struct SourceLoad {
        QUuid id;
        QString selectionID;
        TabTaskHandle task;
        std::vector<std::function<void()>> waiters;
    };
    struct SourceLoadRun;
    struct HydrationRun;
    struct SessionEventsRun;
    struct RepointWalk;
    struct ProjectionRefresh;
    void loadRequiredMetadataForRefresh(const std::shared_ptr<ProjectionRefresh>& refresh,
                                        std::vector<kestrum::CullableRef> refs);
    void installRefreshedProjection(const std::shared_ptr<ProjectionRefresh>& refresh,
                                    BrowserProjectionResolution resolution);
    void runRepointWalk(const std::shared_ptr<RepointWalk>& walk, const SourceContext& context);

    void runSourceLoad(const MediaSourceSelection& selection, const std::shared_ptr<TabContext>& tab,
                       const SourceContext& context, TabTaskHandle task, std::function<void()> finished);
    void openRuntimeContext(const std::shared_ptr<SourceLoadRun>& run, MediaSourceRuntimeContext runtime);
    void loadItems(const std::shared_ptr<SourceLoadRun>& run);
    void installItems(const std::shared_ptr<SourceLoadRun>& run);
    void resolveLoadedProjection(const std::shared_ptr<SourceLoadRun>& run);
    void startConnectionUpdates(const std::shared_ptr<kestrum::MediaSession>& session,
                                const std::shared_ptr<TabContext>& tab);
    void startStatisticsUpdates(const std::shared_ptr<kestrum::MediaSession>& session,
                                const std::shared_ptr<TabContext>& tab);

    // ---- File information and on-demand metadata (private) ----
    struct FileInfoRead;
    struct OnDemandMetadataRun;
    struct StableArrivalsRun;
    void loadPendingDetails(const std::shared_ptr<TabContext>& tab, const QString& title,
                            TabCallback scheduleVellosetPublish, TabCallback reconcilePresentedFullView,
                            std::function<void()> completion);
    // ---- end File information and on-demand metadata (private) ----

    // ---- Sidebar nodes and Photos-library tabs (private) ----
    // ---- end Sidebar nodes and Photos-library tabs (private) ----

    QHash<QUuid, std::shared_ptr<SourceLoad>> sourceLoads_;
    FolderChooser folderChooser_;
    RuntimeContextFactory runtimeContextFactory_ = &SourceSessionCoordinator::buildRuntimeContext;
    CameraCatalogProgressUpdates cameraCatalogProgressUpdates_;

    // Background results are delivered through this object and dropped once
    // the coordinator (and with it the stop source) is gone.
    std::unique_ptr<QObject> receiver_;
    std::stop_source stop_;
};

} // namespace vantrel
