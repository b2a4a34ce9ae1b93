#pragma once

#include "Kestrum/query/SortKey.h"
#include "Kestrum/query/SortOrder.h"
#include "app/bins/BinActionContext.h"
#include "app/culling/CullingActionCommand.h"
#include "app/culling/CullingActionCoordinator.h"
#include "app/culling/CullingSelectionCoordinator.h"
#include "app/culling/DeletionActionCoordinator.h"
#include "app/culling/ExternalEditor.h"
#include "app/iptc/IPTCFocusRequest.h"
#include "app/rename/CodeReplacementConfiguration.h"
#include "app/state/SyncedPreferenceCategory.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabCallbacks.h"
#include "app/workflow/WorkflowDestinationSelection.h"
#include "app/workflow/WorkflowRuntimeContext.h"
#include "persistence/VantrelStore.h"
#include "persistence/records/KeybindingPresetRecord.h"
#include "persistence/records/SyncedPresetKind.h"
#include "platform/UnavailablePhotosLibrary.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <vector>

namespace kestrum {
class FilterPredicate;
struct FilterConfig;
struct StackDisplayItem;
struct XMPPayload;
class MediaActivityLog;
class MediaSession;
class Preferences;
struct SessionCullable;
} // namespace kestrum

namespace vantrel::persistence {
class CloudSyncBackend;
class MetadataOverlayStore;
struct BookmarkRecord;
struct IPTCTemplateRecord;
struct NetworkLocationRecord;
struct RecentFolderRecord;
} // namespace vantrel::persistence

namespace vantrel {

class ActivityLogViewModel;
class AlertPresenter;
class AppPresentationState;
class BinActionCoordinator;
class CodeReplacementStore;
class CullableTransferCoordinator;
class DeletionActionCoordinator;
class ExternalEditorService;
class FullViewController;
class IPTCUndoCoordinator;
class IngestCoordinator;
class KeybindingSettings;
class MetadataActionCoordinator;
class RenameActionCoordinator;
class ReverseGeocodingService;
class SourceSessionCoordinator;
class SourceSidebarState;
class StackActionCoordinator;
class TabContext;
class TabManager;
class VellosetCoordinator;
class VolumeMonitor;
class WorkflowCoordinator;
class WorkspacePreferences;

// The single observable root of the application: it owns the tab manager,
// the persistence store once the database is open, every coordinator and
// the interface models that outlive a window, and turns user commands into
// requests for the coordinators. Lives on the GUI thread for the life of
// the process. Closures it hands out hold it weakly (QPointer) and do
// nothing once it is gone.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        bool isLoupeModeEnabled READ isLoupeModeEnabled WRITE setIsLoupeModeEnabled NOTIFY isLoupeModeEnabledChanged)
    Q_PROPERTY(bool isGridZenMode READ isGridZenMode WRITE setIsGridZenMode NOTIFY isGridZenModeChanged)
    Q_PROPERTY(
        qint64 gridFocusRequestID READ gridFocusRequestID WRITE setGridFocusRequestID NOTIFY gridFocusRequestIDChanged)
    Q_PROPERTY(bool centersGridSelectionOnFocus READ centersGridSelectionOnFocus WRITE setCentersGridSelectionOnFocus
                   NOTIFY centersGridSelectionOnFocusChanged)
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(double mainToolbarLeftWidth READ mainToolbarLeftWidth WRITE setMainToolbarLeftWidth NOTIFY
                   mainToolbarLeftWidthChanged)
    Q_PROPERTY(double mainToolbarRightWidthWithoutGridSize READ mainToolbarRightWidthWithoutGridSize WRITE
                   setMainToolbarRightWidthWithoutGridSize NOTIFY mainToolbarRightWidthWithoutGridSizeChanged)
    Q_PROPERTY(bool binsEnabled READ binsEnabled WRITE assignBinsEnabled NOTIFY binsEnabledChanged)

public:
    using Tabs = std::vector<std::shared_ptr<TabContext>>;
    using OpenDatabase = std::function<persistence::VantrelDatabase()>;

    // What the state is built over. Every member left empty gets the real
    // one (or the least one until its feature arrives); tests pass fakes.
    struct Dependencies {
        std::shared_ptr<kestrum::Preferences> preferences;
        std::shared_ptr<AlertPresenter> alertPresenter;
        // Brings the main window to the front; answers whether one was found.
        std::function<bool()> bringMainWindowToFront;
        // Opens the application database; runs on a background thread.
        OpenDatabase openDatabase;
        std::shared_ptr<persistence::CloudSyncBackend> syncBackend;
        std::shared_ptr<VellosetCoordinator> vellosetCoordinator;
        std::shared_ptr<BinActionCoordinator> binActionCoordinator;
        std::shared_ptr<CullingActionCoordinator> cullingActionCoordinator;
        std::shared_ptr<CullingSelectionCoordinator> cullingSelectionCoordinator;
        std::shared_ptr<DeletionActionCoordinator> deletionActionCoordinator;
        std::shared_ptr<MetadataActionCoordinator> metadataActionCoordinator;
        std::shared_ptr<RenameActionCoordinator> renameActionCoordinator;
        std::shared_ptr<SourceSessionCoordinator> sourceSessionCoordinator;
        std::shared_ptr<StackActionCoordinator> stackActionCoordinator;
        std::shared_ptr<FullViewController> fullViewController;
        std::shared_ptr<SourceSidebarState> sourceSidebarState;
        std::shared_ptr<KeybindingSettings> keybindings;
        std::shared_ptr<CodeReplacementStore> codeReplacementStore;
        std::shared_ptr<WorkflowCoordinator> workflowCoordinator;
        std::shared_ptr<WorkflowCoordinator> binRoutingCoordinator;
        std::shared_ptr<VolumeMonitor> volumeMonitor;
    };

    // The preference keys of the state's persisted flags.
    static inline const QString gridZenModeKey = QStringLiteral("grid.zenMode");
    static inline const QString binsEnabledKey = QStringLiteral("bins.enabled");
    static constexpr int activityLogCapacity = 5000;

    explicit AppState(Dependencies dependencies = {}, QObject* parent = nullptr);
    ~AppState() override;

    // Owned objects, created once.
    TabManager& tabManager() const { return *tabManager_; }
    VellosetCoordinator& vellosetCoordinator() const { return *vellosetCoordinator_; }
    BinActionCoordinator& binActionCoordinator() const { return *binActionCoordinator_; }
    CullingActionCoordinator& cullingActionCoordinator() const { return *cullingActionCoordinator_; }
    CullingSelectionCoordinator& cullingSelectionCoordinator() const { return *cullingSelectionCoordinator_; }
    DeletionActionCoordinator& deletionActionCoordinator() const { return *deletionActionCoordinator_; }
    MetadataActionCoordinator& metadataActionCoordinator() const { return *metadataActionCoordinator_; }
    RenameActionCoordinator& renameActionCoordinator() const { return *renameActionCoordinator_; }
    SourceSessionCoordinator& sourceSessionCoordinator() const { return *sourceSessionCoordinator_; }
    StackActionCoordinator& stackActionCoordinator() const { return *stackActionCoordinator_; }
    AppPresentationState& presentationState() const { return *presentationState_; }
    SourceSidebarState& sourceSidebarState() const { return *sourceSidebarState_; }
    WorkspacePreferences& workspacePreferences() const { return *workspacePreferences_; }
    KeybindingSettings& keybindings() const { return *keybindings_; }
    ExternalEditorService& externalEditorService() const { return *externalEditorService_; }
    CodeReplacementStore& codeReplacementStore() const { return *codeReplacementStore_; }
    const std::shared_ptr<kestrum::MediaActivityLog>& mediaActivityLog() const { return mediaActivityLog_; }
    ActivityLogViewModel& activityLogViewModel() const { return *activityLogViewModel_; }
    CullableTransferCoordinator& cullableTransferCoordinator() const { return *cullableTransferCoordinator_; }
    IngestCoordinator& ingestCoordinator() const { return *ingestCoordinator_; }
    WorkflowCoordinator& workflowCoordinator() const { return *workflowCoordinator_; }
    WorkflowCoordinator& binRoutingCoordinator() const { return *binRoutingCoordinator_; }
    FullViewController& fullViewController() const { return *fullViewController_; }
    IPTCUndoCoordinator& iptcUndoCoordinator() const { return *iptcUndoCoordinator_; }
    AlertPresenter& alertPresenter() const { return *alertPresenter_; }
    const std::shared_ptr<kestrum::Preferences>& preferences() const { return preferences_; }

    // The database, once open. Every assignment of the store, the overlay
    // store and the geocoding service notifies.
    const std::optional<persistence::VantrelStore>& persistenceStore() const { return persistenceStore_; }
    void setPersistenceStore(std::optional<persistence::VantrelStore> store);
    const std::shared_ptr<persistence::MetadataOverlayStore>& metadataOverlayStore() const
    {
        return metadataOverlayStore_;
    }
    void setMetadataOverlayStore(std::shared_ptr<persistence::MetadataOverlayStore> store);
    ReverseGeocodingService* reverseGeocodingService() const { return reverseGeocodingService_.get(); }
    void setReverseGeocodingService(std::shared_ptr<ReverseGeocodingService> service);
    // The last failure of opening the database.
    const std::optional<QString>& persistenceErrorMessage() const { return persistenceErrorMessage_; }
    void setPersistenceErrorMessage(std::optional<QString> message);

    bool isLoupeModeEnabled() const { return isLoupeModeEnabled_; }
    void setIsLoupeModeEnabled(bool enabled);
    // Stored under "grid.zenMode" on every assignment.
    bool isGridZenMode() const { return isGridZenMode_; }
    void setIsGridZenMode(bool enabled);
    qint64 gridFocusRequestID() const { return gridFocusRequestID_; }
    void setGridFocusRequestID(qint64 requestID);
    bool centersGridSelectionOnFocus() const { return centersGridSelectionOnFocus_; }
    void setCentersGridSelectionOnFocus(bool centers);
    const std::optional<IPTCFocusRequest>& iptcFocusRequest() const { return iptcFocusRequest_; }
    void setIPTCFocusRequest(std::optional<IPTCFocusRequest> request);

    // The IPTC editor's callbacks; empty when no editor is shown. Every
    // assignment notifies.
    using ApplyHandler = std::function<bool()>;
    using SaveAndMoveHandler = std::function<void(int step)>;
    using NavigationHandler = std::function<bool(std::function<void()> proceed)>;
    const ApplyHandler& iptcApplyHandler() const { return iptcApplyHandler_; }
    void setIPTCApplyHandler(ApplyHandler handler);
    const ApplyHandler& fullViewIPTCApplyHandler() const { return fullViewIPTCApplyHandler_; }
    void setFullViewIPTCApplyHandler(ApplyHandler handler);
    const SaveAndMoveHandler& iptcSaveAndMoveHandler() const { return iptcSaveAndMoveHandler_; }
    void setIPTCSaveAndMoveHandler(SaveAndMoveHandler handler);
    const ApplyHandler& iptcHasUnsavedChanges() const { return iptcHasUnsavedChanges_; }
    void setIPTCHasUnsavedChanges(ApplyHandler handler);
    const NavigationHandler& iptcNavigationHandler() const { return iptcNavigationHandler_; }
    void setIPTCNavigationHandler(NavigationHandler handler);

    // Widths measured by the main toolbar; NaN always notifies.
    double windowWidth() const { return windowWidth_; }
    void setWindowWidth(double width);
    double mainToolbarLeftWidth() const { return mainToolbarLeftWidth_; }
    void setMainToolbarLeftWidth(double width);
    double mainToolbarRightWidthWithoutGridSize() const { return mainToolbarRightWidthWithoutGridSize_; }
    void setMainToolbarRightWidthWithoutGridSize(double width);

    // Stored under "bins.enabled" on every assignment.
    bool binsEnabled() const { return binsEnabled_; }
    void assignBinsEnabled(bool enabled);

    // The boolean stored under `key` (numbers and texts converted as the
    // preferences of the platform do); false when absent.
    bool storedBool(const QString& key) const;

    // Asks the grid (or list) to take keyboard focus.
    void requestGridFocus(bool centersSelection);
    // The view that handled request `requestID` acknowledges it.
    void acknowledgeGridFocusRequest(qint64 requestID);

    // Opens the database on the first call that finds none (off the GUI
    // thread) and wires the open store into everything that needs it.
    void bootstrapPersistenceStore();
    // Whether an opening is under way.
    bool isBootstrappingPersistenceStore() const { return bootstrapStop_.has_value(); }
    void applySyncedPresetChanges(const std::set<persistence::SyncedPresetKind>& kinds);
    void applySyncedPreferenceChange(SyncedPreferenceCategory category);

    // Asks before pending bin assignments of `tabs` (all tabs when absent)
    // are dropped; `answer` learns whether the caller may go on.
    void confirmDiscardingPendingBinAssignments(const std::optional<Tabs>& tabs, const QString& confirmTitle,
                                                std::function<void(bool)> answer);
    // The menu's bin switch and the active bin preset.
    void setBinsEnabled(bool enabled);
    void switchBinPreset(const QUuid& presetID);
    void requestBinTransferReview();
    BinActionContext makeBinActionContext();

    // Targets and the full view.
    CullingSelectionCoordinator::Context makeCullingSelectionContext() const;
    void navigateFullView(int offset, bool skipsSameItem);
    void dismissFullView();
    void performFullViewMove(std::function<void()> move);
    bool toggleFullViewImageSource();
    void toggleFullViewStack(const QString& stackID, const std::shared_ptr<TabContext>& tab);
    // Runs `proceed` once the IPTC editor allows the move (at once without
    // an editor).
    void guardIPTCNavigation(std::function<void()> proceed);

    // Culling commands and the operations their contexts share.
    void performCullingCommandOnSelection(const CullingActionCommand& command,
                                          const std::optional<kestrum::SessionCullable>& explicitTarget = std::nullopt);
    void performCullingCommandOnSnapshots(const CullingActionCommand& command,
                                          const std::vector<kestrum::SessionCullable>& snapshots,
                                          const std::shared_ptr<TabContext>& tab);
    void refreshTab(const std::shared_ptr<TabContext>& tab, const std::shared_ptr<kestrum::MediaSession>& session,
                    std::function<void()> completion = {});
    void reconcileFullViewScope(const std::shared_ptr<TabContext>& tab);

    // Callbacks for coordinator contexts, holding the state weakly.
    CullingActionCoordinator::FullViewContext makeFullViewContext();
    TabCallback scheduleVellosetPublishCallback();
    BinTransitionCallback routeImmediateBinTransitionsCallback();
    TabRefreshCallback refreshTabCallback();
    TabCallback reconcileFullViewScopeCallback();

    // ---- Source contexts, opening, reloading and refreshing ----
    // What every opening or reload of a source is given: the state's
    // references as they are now and callbacks that hold the state weakly.
    SourceSessionCoordinator::SourceContext makeSourceContext();
    SourceSessionCoordinator::Context makeSessionContext();
    // After the settings changed automatic file watching.
    void applyAutomaticFileWatchingToOpenTabs();
    // Hands the folders among `selections` to the ingest window; false when
    // there was none.
    bool addSourcesToIngest(const std::vector<MediaSourceSelection>& selections);
    // The sidebar's add-folder command: asks for a folder and saves it in
    // the sidebar.
    void chooseFolderForSidebar(bool includeSubfolders, std::function<void()> done = {});
    // Opens sidebar nodes in a new task.
    void openSidebarNodes(const QStringList& nodeIDs, SourceSidebarNodeKind kind, std::optional<bool> includeSubfolders,
                          bool defaultIncludeSubfolders, FTPSourceOpenMode remoteServerOption);
    // Opens the selection in the current or a new tab and, when a file is
    // named, shows that file selected and in the full view.
    void openSource(const MediaSourceSelection& selection, bool inNewTab, const std::optional<QUrl>& fileURL,
                    std::function<void()> completion = {});
    // Synced metadata of these Photos-library items changed elsewhere.
    void handleApplePhotosMetadataRemoteChanges(const QSet<QString>& rawRefs);
    // The user's reload: asks before pending bin assignments are dropped.
    void reloadTab(const std::shared_ptr<TabContext>& tab, std::function<void()> completion = {});
    // Reloads without asking.
    void reloadTabSource(const std::shared_ptr<TabContext>& tab, std::function<void()> completion = {});
    // Refreshes everything that shows a run's destination.
    void refreshWorkflowDestination(const WorkflowDestinationSelection& destination,
                                    const std::shared_ptr<TabContext>& sourceTab,
                                    std::function<void()> completion = {});
    // Refreshes the sidebar's folders and every tab affected by writes into
    // the folder.
    void refreshTabsShowingFolder(const QUrl& folderURL, std::function<void()> completion = {});
    // Puts back into `tab` the items a move did not take away.
    void finishSourceCullableMove(const std::shared_ptr<TabContext>& tab, const MediaSourceRuntimeContext& source,
                                  const std::vector<kestrum::SessionCullable>& items,
                                  const std::unordered_set<kestrum::CullableRef>& moved,
                                  const QHash<kestrum::CullableRef, QString>& failures,
                                  std::function<void()> completion = {});
    // The callbacks a workflow run started from `sourceTab` reaches back with.
    WorkflowRuntimeContext makeWorkflowRuntimeContext(const std::shared_ptr<TabContext>& sourceTab);
    // ---- end of source contexts ----

    // ---- Item commands ----
    // Deletion: true when a request could be formed (the key was handled).
    bool deleteTargets(std::optional<kestrum::MediaAssetKind> kind);
    bool deleteAllRejected();
    bool performDeletion(const std::vector<kestrum::SessionCullable>& snapshots,
                         const kestrum::MediaAssetSelection& selection, const std::shared_ptr<TabContext>& tab,
                         DeletionActionCoordinator::Scope scope);
    static inline const QString confirmBeforeDeletingKey = QStringLiteral("deletion.confirmBeforeDeleting");

    // Lock, IPTC paste and capture date.
    bool toggleLock();
    void setLocked(bool locked, const std::vector<kestrum::SessionCullable>& snapshots,
                   const std::shared_ptr<TabContext>& tab);
    void reportGridOperationError(const QString& message);
    std::function<void(const QString&)> reportGridOperationErrorCallback();
    void pasteIPTCPayload(const kestrum::XMPPayload& payload, const std::vector<kestrum::SessionCullable>& snapshots,
                          const std::shared_ptr<TabContext>& tab);
    // `answer` learns on the GUI thread whether the date was written.
    void setCaptureDate(const QDateTime& date, const kestrum::SessionCullable& snapshot,
                        const std::shared_ptr<TabContext>& tab, std::function<void(bool)> answer);

    // Toolbar quick filters: true when the tab's query changed.
    static inline const QString toolbarRatingTag = QStringLiteral("toolbarRating");
    static inline const QString toolbarFlagTag = QStringLiteral("toolbarFlag");
    static inline const QString toolbarColorLabelTag = QStringLiteral("toolbarColorLabel");
    bool toggleToolbarFilter(const kestrum::FilterPredicate& predicate, const QString& tag);
    bool clearToolbarFilterGroup(const QString& tag);
    bool clearRatingFilter();
    bool clearAllFilters();

    // Stack commands: true when the work was started.
    bool createStack(const std::vector<kestrum::SessionCullable>& snapshots, const std::shared_ptr<TabContext>& tab);
    bool removeFromStack(const std::vector<kestrum::SessionCullable>& snapshots,
                         const std::shared_ptr<TabContext>& tab);
    bool dissolveStacks(const std::vector<kestrum::SessionCullable>& snapshots, const std::shared_ptr<TabContext>& tab);
    bool stackDroppedItems(const kestrum::StackDisplayItem& target,
                           const std::vector<kestrum::SessionCullable>& dropped,
                           const std::shared_ptr<TabContext>& tab);

    // Clipboard and selection commands over the current targets.
    bool copyIPTC();
    bool pasteIPTC();
    // Hands the template, the targets, the current tab and the code
    // replacements to the metadata coordinator; false without a tab.
    bool applyIPTCTemplate(const persistence::IPTCTemplateRecord& iptcTemplate);
    // The enabled code-replacement tables and expansion settings, read now.
    CodeReplacementConfiguration codeReplacementConfiguration() const;
    bool hasCommandTargets() const;
    void selectMatching(const CullingSelectionCoordinator::DisplayedSelection& criterion);
    void selectSameRating();
    void selectSameColorLabel();
    bool currentTabHasItems() const;

    // Menu commands over the current targets.
    void performMenuCullingCommand(const CullingActionCommand& command);
    void setFlagOnTargets(bool flagged);
    void setLockOnTargets(bool locked);
    void createStackFromTargets();
    void toggleStackExpansion();
    void unstackTargets();
    void setStackHero();
    static inline const QString showInFinderSelectionKey = QStringLiteral("showInFinder.selection");
    bool canRevealInFinder() const;
    bool revealInFinder();
    bool
    openInExternalEditor(const std::optional<std::vector<kestrum::SessionCullable>>& presentations = std::nullopt,
                         const std::shared_ptr<TabContext>& tab = nullptr,
                         const std::optional<ExternalEditor>& editor = std::nullopt,
                         ExternalEditor::FileTypePreference preference = ExternalEditor::FileTypePreference::preferRaw);
    void toggleQuickView();

    // Sort commands and the IPTC apply handler in charge now.
    void setSort(kestrum::SortKey key, std::optional<kestrum::SortOrder> order, const std::shared_ptr<TabContext>& tab);
    void toggleSortOrder(const std::shared_ptr<TabContext>& tab);
    ApplyHandler activeIPTCApplyHandler() const;

    // Crop clipboard over the current targets.
    bool canCopyCrop() const;
    bool copyCrop(const std::optional<kestrum::SessionCullable>& item = std::nullopt);
    bool canPasteCrop() const;
    // True when a paste was started; the write goes on after the return.
    bool pasteCrop(const std::optional<std::vector<kestrum::SessionCullable>>& targets = std::nullopt,
                   const std::shared_ptr<TabContext>& tab = nullptr);

    // Crop editing in the full view.
    bool canEditCropInFullView() const;
    void toggleCropEditing();
    void commitCrop(const struct FullViewCropValue& crop, const kestrum::CullableRef& ref);
    void reloadFullViewCropState();
    void setSavingCrop(bool saving);

    // Sheets of the item commands.
    void presentDateRangeSelection();
    void presentQuickWorkflow(const std::optional<std::vector<kestrum::SessionCullable>>& snapshots = std::nullopt,
                              const std::shared_ptr<TabContext>& tab = nullptr);
    // ---- end of item commands ----

    // ---- Transfers, copy, move, rename and ingest ----
    // Publishes an ingest-sources request for these folders (each path once,
    // first occurrence first); false when there was nothing to add. Throws
    // kestrum::ScopedURLBookmarkError when a folder cannot be bookmarked,
    // and then publishes nothing.
    bool addFoldersToIngest(const QList<QUrl>& urls);

    // The context of one transfer request: the tabs, the sidebar and the
    // stores as they are now, and two callbacks holding the state weakly.
    struct CullableTransferContext makeTransferContext();
    // Whether the current tab's source can give items away (Trash or
    // permanent delete; single files of pairs only out of folders).
    bool currentSourceSupportsMove() const;
    // Copies or moves dropped items (or, without payloads, the current
    // selection) into a saved folder, respectively a network folder, of the
    // sidebar. `done` runs on the GUI thread when the transfer has ended.
    void transferItemsToBookmarkFolder(const struct BookmarkFolderNode& node,
                                       const persistence::BookmarkRecord& bookmark, bool move,
                                       const std::vector<struct GridDragPayload>& payloads,
                                       std::function<void()> done = {});
    void transferItemsToNetworkFolder(const struct BookmarkFolderNode& folder,
                                      const persistence::NetworkLocationRecord& location, bool move,
                                      const std::vector<struct GridDragPayload>& payloads,
                                      std::function<void()> done = {});
    // Copies or moves dropped items into the folder of a tab's folder source;
    // nothing for other sources. `done` runs on the GUI thread afterwards.
    void transferItemsToTab(const std::shared_ptr<TabContext>& tab, bool move,
                            const std::vector<struct GridDragPayload>& payloads, std::function<void()> done = {});

    // Opens the Copy/Move sheet, respectively the rename sheet, for these
    // items of the tab; nothing when there is nothing to show.
    void presentMediaTransfer(const std::vector<kestrum::SessionCullable>& items,
                              const std::shared_ptr<TabContext>& tab);
    void presentRename(const std::vector<kestrum::SessionCullable>& items, const std::shared_ptr<TabContext>& tab);
    // Renames one grid item in place to `newBaseName`; `done` runs on the
    // GUI thread afterwards.
    void renameItem(const kestrum::SessionCullable& item, const QString& newBaseName,
                    const std::shared_ptr<TabContext>& tab, std::function<void()> done = {});
    // The five callbacks a rename needs from the state.
    struct RenameCallbacks makeRenameCallbacks();
    // ---- end of transfers ----

    // ---- Shell: entry, delegate, windows ----
    // ---- end of shell ----

    // ---- Workspace: presentation, layout, root view ----
    // The mounted volumes (the system's monitor unless one was given), made
    // on first use.
    VolumeMonitor& volumeMonitor();
    // Whether IPTC find and replace may start for the tab now: it is the
    // current tab, its source takes metadata updates, it has a session with
    // items, it is neither renaming nor loading, no sidebar transfer runs,
    // the full view is not shown and no item sheet is pending.
    bool canPresentIPTCFindReplace(const std::shared_ptr<TabContext>& tab) const;
    // Raises the find and replace sheet over the snapshots (an empty list
    // is not refused) when the test above passes.
    void presentIPTCFindReplace(const std::vector<kestrum::SessionCullable>& snapshots,
                                const std::shared_ptr<TabContext>& tab);
    // ---- end of workspace ----

    // ---- Tab model ----
    // ---- end of tab model ----

    // ---- Tab manager and tab session ----
    static inline const QString restoreTabsOnLaunchKey = QStringLiteral("restoreTabsOnLaunch");
    // Reopens the tabs the previous run saved, once per process: unless
    // "restoreTabsOnLaunch" is off (no value counts as on) the saved tabs
    // replace the tab list, the selected one opens its source and the
    // session is written back. `done` runs on the GUI thread once
    // restoration has completed (at once when it had been attempted).
    void restoreTabsAtLaunch(std::function<void()> done = {});
    bool hasAttemptedTabRestoration() const { return hasAttemptedTabRestoration_; }
    bool hasCompletedTabRestoration() const { return hasCompletedTabRestoration_; }
    // Writes the tab session, only once launch restoration has completed.
    void saveTabSessionIfRestored();
    // ---- end of tab manager and tab session ----

    // ---- Source sessions ----
    // Opens the current tab's source when it has none yet (a tab restored at
    // launch, selected for the first time).
    void loadSelectedTabSourceIfNeeded(std::function<void()> done = {});
    // The File menu's folder commands: the folder picker and a recent
    // folder, opened in the current tab.
    void chooseFolderToLoad(bool recursive, std::function<void()> done = {});
    void openRecentFolder(const persistence::RecentFolderRecord& record, std::function<void()> done = {});
    // After the sidebar moved, respectively deleted, a folder on disk: the
    // tabs at or below it follow it, respectively close.
    void repointTabsAfterFolderMove(const QUrl& oldURL, const QUrl& newURL, std::function<void()> done = {});
    void closeTabsShowingFolder(const QUrl& folderURL);
    // Details read on demand for a tab: every item's full metadata (the
    // list view), its EXIF (the inspector) and the items of its metadata
    // issue again (the notice's retry); each then re-projects the tab.
    void loadFullMetadata(const std::shared_ptr<TabContext>& tab, std::function<void()> done = {});
    void loadEXIFMetadata(const std::shared_ptr<TabContext>& tab, std::function<void()> done = {});
    void retryFailedMetadata(const std::shared_ptr<TabContext>& tab, std::function<void()> done = {});
    // ---- end of source sessions ----

    // ---- Browser view, notices and sheets ----
    // Opens folders and FTP folders dropped on the browser, one after
    // another in drop order, each in a new tab (folders with their
    // subfolders when `includesSubfolders`). A folder that cannot be
    // bookmarked empties the tab it would have opened in, which then shows
    // why; an FTP folder of a server no longer saved is passed over. `done`
    // runs after the last item.
    void openDroppedSources(const std::vector<struct SourceOpenDropItem>& items, bool includesSubfolders,
                            std::function<void()> done = {});
    // ---- end of browser view ----

    // ---- Culling and grid cells ----
    // The decoded thumbnails every thumbnail view shares; its limit starts
    // from "performance.thumbnailCacheByteLimit".
    const std::shared_ptr<class MediaGridThumbnailCache>& thumbnailCache() const { return thumbnailCache_; }
    const std::shared_ptr<PhotosLibrary>& photosLibrary() const { return photosLibrary_; }
    void setPhotosLibrary(std::shared_ptr<PhotosLibrary> library) { photosLibrary_ = std::move(library); }
    // ---- end of culling and grid cells ----

signals:
    void persistenceStoreChanged();
    void metadataOverlayStoreChanged();
    void reverseGeocodingServiceChanged();
    void persistenceErrorMessageChanged();
    void isLoupeModeEnabledChanged();
    void isGridZenModeChanged();
    void gridFocusRequestIDChanged();
    void centersGridSelectionOnFocusChanged();
    void iptcFocusRequestChanged();
    void iptcApplyHandlerChanged();
    void fullViewIPTCApplyHandlerChanged();
    void iptcSaveAndMoveHandlerChanged();
    void iptcHasUnsavedChangesChanged();
    void iptcNavigationHandlerChanged();
    void windowWidthChanged();
    void mainToolbarLeftWidthChanged();
    void mainToolbarRightWidthWithoutGridSizeChanged();
    void binsEnabledChanged();

private:
    void finishPersistenceBootstrap(persistence::VantrelDatabase database);
    void failPersistenceBootstrap(std::exception_ptr failure);
    void wireOpenStore(const persistence::VantrelStore& store);
    void migrateIPTCEditorVisibleFields();
    std::vector<persistence::KeybindingPresetRecord> storedKeybindingPresets() const;
    void sendCullingCommand(const CullingActionCommand& command, const std::shared_ptr<TabContext>& tab,
                            std::vector<kestrum::SessionCullable> snapshots, bool autoAdvance);

    // Constant references, in construction order.
    std::shared_ptr<kestrum::Preferences> preferences_;
    std::shared_ptr<AlertPresenter> alertPresenter_;
    std::function<bool()> bringMainWindowToFront_;
    OpenDatabase openDatabase_;
    std::shared_ptr<persistence::CloudSyncBackend> syncBackend_;
    std::unique_ptr<TabManager> tabManager_;
    std::shared_ptr<VellosetCoordinator> vellosetCoordinator_;
    std::shared_ptr<BinActionCoordinator> binActionCoordinator_;
    std::shared_ptr<CullingActionCoordinator> cullingActionCoordinator_;
    std::shared_ptr<CullingSelectionCoordinator> cullingSelectionCoordinator_;
    std::shared_ptr<DeletionActionCoordinator> deletionActionCoordinator_;
    std::shared_ptr<MetadataActionCoordinator> metadataActionCoordinator_;
    std::shared_ptr<RenameActionCoordinator> renameActionCoordinator_;
    std::shared_ptr<SourceSessionCoordinator> sourceSessionCoordinator_;
    std::shared_ptr<StackActionCoordinator> stackActionCoordinator_;
    std::unique_ptr<AppPresentationState> presentationState_;
    std::shared_ptr<SourceSidebarState> sourceSidebarState_;
    std::unique_ptr<WorkspacePreferences> workspacePreferences_;
    std::shared_ptr<KeybindingSettings> keybindings_;
    std::unique_ptr<ExternalEditorService> externalEditorService_;
    std::shared_ptr<CodeReplacementStore> codeReplacementStore_;
    std::shared_ptr<FullViewController> fullViewController_;
    std::unique_ptr<IPTCUndoCoordinator> iptcUndoCoordinator_;
    std::shared_ptr<kestrum::MediaActivityLog> mediaActivityLog_;
    std::unique_ptr<ActivityLogViewModel> activityLogViewModel_;
    std::unique_ptr<CullableTransferCoordinator> cullableTransferCoordinator_;
    std::unique_ptr<IngestCoordinator> ingestCoordinator_;
    std::shared_ptr<WorkflowCoordinator> workflowCoordinator_;
    std::shared_ptr<WorkflowCoordinator> binRoutingCoordinator_;

    // Observable properties.
    std::optional<persistence::VantrelStore> persistenceStore_;
    std::shared_ptr<persistence::MetadataOverlayStore> metadataOverlayStore_;
    std::shared_ptr<ReverseGeocodingService> reverseGeocodingService_;
    std::optional<QString> persistenceErrorMessage_;
    bool isLoupeModeEnabled_ = false;
    bool isGridZenMode_ = false;
    qint64 gridFocusRequestID_ = 0;
    bool centersGridSelectionOnFocus_ = false;
    std::optional<IPTCFocusRequest> iptcFocusRequest_;
    ApplyHandler iptcApplyHandler_;
    ApplyHandler fullViewIPTCApplyHandler_;
    SaveAndMoveHandler iptcSaveAndMoveHandler_;
    ApplyHandler iptcHasUnsavedChanges_;
    NavigationHandler iptcNavigationHandler_;
    double windowWidth_ = 1450.0;
    double mainToolbarLeftWidth_ = 0;
    double mainToolbarRightWidthWithoutGridSize_ = 0;
    bool binsEnabled_ = false;

    // The database opening under way, cancelled when the state goes.
    std::optional<std::stop_source> bootstrapStop_;

    // ---- Source contexts, opening, reloading and refreshing ----
    // Opens a source once unsaved IPTC edits allow it.
    void requestSourceOpening(const MediaSourceSelection& selection, bool inNewTab, const std::optional<QUrl>& fileURL,
                              std::function<void()> completion);
    void revealOpenedItem(const std::shared_ptr<TabContext>& tab, const QUrl& fileURL);
    // Reads a tab's whole source again and re-projects it; failures are
    // shown in the tab.
    void reloadTabAfterWrite(const std::shared_ptr<TabContext>& tab, std::function<void()> completion);
    void reloadTabsInOrder(Tabs tabs, std::function<void()> completion);
    // ---- end of source contexts ----

    // ---- Item commands ----
    DeletionActionCoordinator::Context makeDeletionContext();
    std::vector<kestrum::SessionCullable> commandTargets() const;
    void applyToolbarFilter(const std::shared_ptr<TabContext>& tab, kestrum::FilterConfig filter);
    bool startStackCommand(const std::shared_ptr<TabContext>& tab, std::size_t targetCount, std::size_t minimum,
                           bool checksCountFirst,
                           std::function<void(const std::shared_ptr<kestrum::MediaSession>&, TabRefreshCallback)> work);
    void selectWhereFocused(bool byRating);
    struct CropWriteCallbacks makeCropWriteCallbacks();
    // ---- end of item commands ----

    // ---- Transfers, copy, move, rename and ingest ----
    // Resolves the items, then the folder, and hands both to the transfer.
    void transferItemsToSidebarFolder(std::function<std::optional<struct MediaSourceSelection>()> resolveFolder,
                                      bool move, const std::vector<struct GridDragPayload>& payloads,
                                      std::function<void()> done);
    // The transfer context's reload: the tab re-reads its source without
    // asking anything.
    void reloadTabAfterTransfer(const std::shared_ptr<TabContext>& tab, std::function<void()> done);
    // ---- end of transfers ----

    // ---- Shell: entry, delegate, windows ----
    // ---- end of shell ----

    // ---- Workspace: presentation, layout, root view ----
    std::shared_ptr<VolumeMonitor> volumeMonitor_;
    // ---- end of workspace ----

    // ---- Tab model ----
    // ---- end of tab model ----

    // ---- Tab manager and tab session ----
    bool hasAttemptedTabRestoration_ = false;
    bool hasCompletedTabRestoration_ = false;
    // ---- end of tab manager and tab session ----

    // ---- Source sessions ----
    // ---- end of source sessions ----

    // ---- Browser view, notices and sheets (private) ----
    void openDroppedSource(std::shared_ptr<const std::vector<struct SourceOpenDropItem>> items, std::size_t index,
                           bool includesSubfolders, std::function<void()> done);
    // ---- end of browser view (private) ----

    // ---- Culling and grid cells (private) ----
    std::shared_ptr<MediaGridThumbnailCache> thumbnailCache_;
    std::shared_ptr<PhotosLibrary> photosLibrary_ = std::make_shared<UnavailablePhotosLibrary>();
    // ---- end of culling and grid cells (private) ----
};

} // namespace vantrel
