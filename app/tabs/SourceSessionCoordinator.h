#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/sidebar/SourceSidebarNodeKind.h"
#include "app/state/FTPSourceOpenMode.h"
#include "app/state/MediaSourceRuntimeContext.h"
#include "app/state/MediaSourceSelection.h"
#include "app/tabs/TabCallbacks.h"
#include "persistence/VantrelStore.h"

#include <QByteArray>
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
} // namespace kestrum

namespace vantrel::persistence {
class MetadataOverlayStore;
}

namespace vantrel {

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
    };

    // The stores and the activity log as they were when the context was
    // built; no store before the database is open.
    struct SourceDependencies {
        std::optional<persistence::VantrelStore> persistenceStore;
        std::shared_ptr<persistence::MetadataOverlayStore> metadataOverlayStore;
        std::shared_ptr<kestrum::MediaActivityLog> activityLog;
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

    // Opens the selection in the current tab or, with `inNewTab`, in a new
    // one (selecting a tab that shows it already), asking before a shown
    // source is replaced; `done` gets the tab that shows the source, or null
    // when the user kept the old source or the opening failed (the tab then
    // shows why).
    virtual void openSelection(const MediaSourceSelection& selection, bool inNewTab, const SourceContext& context,
                               OpenedTab done);
    // Opens sidebar nodes one after another. `includeSubfolders` absent
    // defers to `defaultIncludeSubfolders`; `remoteServerOption` is read by
    // remote-server nodes only.
    virtual void openSidebarNodes(const QStringList& nodeIDs, SourceSidebarNodeKind kind,
                                  std::optional<bool> includeSubfolders, bool defaultIncludeSubfolders,
                                  FTPSourceOpenMode remoteServerOption, const SourceContext& context,
                                  std::function<void()> completion);
    // Reads the tab's source again in place, keeping its selection, endpoint
    // and session; a tab without an open session is left as it is. Failures
    // are shown in the tab.
    virtual void reloadSource(const std::shared_ptr<TabContext>& tab, const Context& context,
                              std::function<void()> completion);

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

    // The endpoint and a new session for the selection. Throws when the
    // source cannot be opened.
    virtual MediaSourceRuntimeContext makeRuntimeContext(const MediaSourceSelection& selection,
                                                         const SourceDependencies& dependencies);
    // The selection of a folder given by URL.
    virtual MediaSourceSelection makeFolderSelection(const QUrl& folderURL, std::optional<QByteArray> bookmarkData,
                                                     bool isRecursive);
    // After a saved server's base path changed: the FTP selections of that
    // server shown by `tabs` are rebuilt with their ids, titles and display
    // paths in the current form.
    virtual void rebaseFTPSelections(const QUuid& serverID, const QString& serverName, const QString& basePath,
                                     const Tabs& tabs);

private:
    void startLoad(const MediaSourceSelection& selection, const std::shared_ptr<TabContext>& tab,
                   const SourceContext& context, OpenedTab done);

    // Background results are delivered through this object and dropped once
    // the coordinator (and with it the stop source) is gone.
    std::unique_ptr<QObject> receiver_;
    std::stop_source stop_;
};

} // namespace vantrel
