#pragma once

#include "app/shell/DockMenuModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <deque>
#include <functional>
#include <optional>
#include <stop_token>

namespace vantrel {

class AppState;
struct MediaSourceSelection;

// The application's answers to requests from outside the main window:
// folders and files handed over at start or by a second start of the
// program, folders for the ingest window, the tray menu, reopening and
// quitting. Folder requests wait in a queue until the application state
// exists and the launch restoration of tabs has completed; ingest requests
// wait until the state exists. One instance lives for the whole process,
// on the GUI thread.
class ApplicationDelegate : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isMainWindowRequested READ isMainWindowRequested WRITE setIsMainWindowRequested NOTIFY
                   isMainWindowRequestedChanged)

public:
    // What the delegate asks of the desktop; each member left empty gets
    // the real one.
    struct Hooks {
        // Brings the main window forward; answers whether one was found.
        std::function<bool()> bringMainWindowToFront;
        // Brings the application to the foreground.
        std::function<void()> activateApplication;
        // Whether Alt (the include-subfolders key) is held now.
        std::function<bool()> isIncludeSubfoldersKeyHeld;
        // Shows the ingest window for a stored ingest-sources request.
        std::function<void()> showIngest;
        // The mounted volumes the tray menu lists.
        std::function<std::vector<VolumeNode>()> volumeNodes;
    };

    // A queued folder (or file) request.
    struct FolderOpen {
        QUrl url;
        bool includesSubfolders = false;
        friend bool operator==(const FolderOpen&, const FolderOpen&) = default;
    };

    explicit ApplicationDelegate(Hooks hooks = {}, QObject* parent = nullptr);
    ~ApplicationDelegate() override;

    // Set when folders were queued; the main window's owner shows the main
    // window and clears it. Notifies only on change.
    bool isMainWindowRequested() const { return isMainWindowRequested_; }
    void setIsMainWindowRequested(bool requested);

    // The one application state, held weakly; every operation does nothing
    // while it is absent.
    AppState* sharedAppState() const;
    void setSharedAppState(AppState* state);

    // Brings the main window forward; false when there is none.
    bool bringMainWindowToFront() const;
    // A reopen request: true when the caller should show a window itself
    // (no main window was found to bring forward).
    bool shouldHandleReopen() const;

    // ---- Launch, documents and services ----
    // Launch has finished: tries the folder queue and hands queued ingest
    // folders to the state.
    void applicationDidFinishLaunching();
    // Paths or file URLs to open; a file opens its folder and shows the
    // file. Missing paths are dropped when their turn comes.
    void openDocuments(const QStringList& items);
    // Opens existing folders in new tabs; the error text when none of the
    // URLs is an existing folder (nothing is queued then).
    std::optional<QString> openFoldersInVantrel(const QList<QUrl>& urls);
    // Hands existing folders to the ingest window; the error text when none
    // of the URLs is an existing folder.
    std::optional<QString> addFoldersToIngest(const QList<QUrl>& urls);
    // Told when the state's launch restoration of tabs has completed:
    // queued folders open. The state's record of the restoration is the
    // one the queue waits for.
    void tabRestorationCompleted();

    // Starts serving the folder queue when the state exists, the tabs are
    // restored and no drain runs yet. Folders open one after another; the
    // main window comes forward when the queue is empty.
    void drainPendingFolderOpens();
    // Hands the ingest queue to the application state.
    void processPendingIngestFolders();
    // The URLs with later duplicates (by standardized path) removed; the
    // URLs kept are the ones received.
    static QList<QUrl> uniqueFoldersByPath(const QList<QUrl>& urls);

    const std::deque<FolderOpen>& pendingFolderOpens() const { return pendingFolderOpens_; }
    const QList<QUrl>& pendingIngestFolders() const { return pendingIngestFolders_; }
    bool isDrainingFolderOpens() const { return isDrainingFolderOpens_; }
    // ---- end of launch, documents and services ----

    // ---- Tray menu and quitting ----
    // The tray menu from the live state; none when there is nothing to list.
    std::optional<DockMenu> makeDockMenu() const;
    // The tray menu's actions, given the clicked item's value; a value of
    // the wrong kind or an unknown id does nothing.
    void activateTabFromDock(const QVariant& value);
    void openBookmarkFromDock(const QVariant& value);
    void openVolumeFromDock(const QVariant& value);
    void openRecentFolderFromDock(const QVariant& value);
    // A quit request: `answer` learns whether the application may quit
    // (after asking about pending Bin assignments).
    void applicationShouldTerminate(std::function<void(bool)> answer);
    // ---- end of tray menu and quitting ----

signals:
    void isMainWindowRequestedChanged();

private:
    struct PreparedOpen;

    void queueFolderOpens(const QList<QUrl>& urls);
    void drainNextFolderOpen();
    void finishFolderOpen(const PreparedOpen& prepared);
    void finishDrain();
    void openSelectionInCurrentTab(const MediaSourceSelection& selection);
    static QList<QUrl> existingFolders(const QList<QUrl>& urls);

    Hooks hooks_;
    bool isMainWindowRequested_ = false;
    QPointer<AppState> sharedAppState_;
    std::deque<FolderOpen> pendingFolderOpens_;
    QList<QUrl> pendingIngestFolders_;
    bool isDrainingFolderOpens_ = false;
    std::stop_source stop_;
};

} // namespace vantrel
