#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointConnectionState.h"
#include "Kestrum/query/CullableQuery.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/stacks/StackDisplayState.h"
#include "app/browser/BrowserItemID.h"
#include "app/state/MediaSourceRuntimeContext.h"
#include "app/state/MediaSourceSelection.h"
#include "app/tabs/BrowserViewMode.h"
#include "app/tabs/GridGroupingKey.h"
#include "app/tabs/PendingBinAssignment.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace kestrum {
class MediaSession;
}

namespace vantrel {

class BrowserStore;

// The model of one browser tab: the source it shows, the live session over
// it, its browser store, its query and view settings, its pending bin
// assignments and its messages. Lives on the GUI thread and is shared
// (std::shared_ptr); its teardown always runs on the GUI thread. Setters
// notify only when the value differs, except where a comment says so.
class TabContext : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isRenaming READ isRenaming WRITE setIsRenaming NOTIFY isRenamingChanged)
    Q_PROPERTY(bool hasUserEstablishedFocus READ hasUserEstablishedFocus WRITE setHasUserEstablishedFocus NOTIFY
                   hasUserEstablishedFocusChanged)
    Q_PROPERTY(
        qint64 pendingBinAssignmentVersion READ pendingBinAssignmentVersion NOTIFY pendingBinAssignmentVersionChanged)
    Q_PROPERTY(bool separatesRAWAndNonRAW READ separatesRAWAndNonRAW WRITE setSeparatesRAWAndNonRAW NOTIFY
                   separatesRAWAndNonRAWChanged)

public:
    struct Options {
        QUuid id = QUuid::createUuid();
        std::optional<MediaSourceSelection> sourceSelection;
        BrowserViewMode browserViewMode = BrowserViewMode::grid;
        bool separatesRAWAndNonRAW = false;
        kestrum::FilterConfig filter;
        kestrum::CullableSortDescriptor sort;
        GridGroupingKey gridGroupingKey = GridGroupingKey::none;
    };

    // A new tab, owned by the returned pointer; released on the GUI thread
    // whichever thread drops the last reference.
    static std::shared_ptr<TabContext> create(Options options);
    static std::shared_ptr<TabContext> create() { return create(Options{}); }
    ~TabContext() override;

    QUuid id() const { return id_; }
    BrowserStore& browserStore() const { return *browserStore_; }

    // The source and its runtime; these setters always notify.
    const std::optional<MediaSourceSelection>& sourceSelection() const { return sourceSelection_; }
    void setSourceSelection(std::optional<MediaSourceSelection> selection);
    const std::optional<MediaSourceRuntimeContext>& sourceContext() const { return sourceContext_; }
    void setSourceContext(std::optional<MediaSourceRuntimeContext> context);
    // Compared by identity: a new session object bumps the store's
    // reconciliation generation and empties the per-item failure messages.
    std::shared_ptr<kestrum::MediaSession> mediaSession() const { return mediaSession_; }
    void setMediaSession(std::shared_ptr<kestrum::MediaSession> session);

    // The query. replaceCullableQuery stores it without notifying and, when
    // it differs from the previous query, bumps the store's reconciliation
    // generation and returns the store for re-projection (else null).
    const kestrum::CullableQuery& cullableQuery() const { return cullableQuery_; }
    BrowserStore* replaceCullableQuery(kestrum::FilterConfig filter, kestrum::CullableSortDescriptor sort,
                                       std::optional<std::unordered_set<kestrum::CullableRef>> narrowingRefs);
    // The observable form: notifies when the query changes.
    BrowserStore* setCullableQuery(kestrum::FilterConfig filter, kestrum::CullableSortDescriptor sort,
                                   std::optional<std::unordered_set<kestrum::CullableRef>> narrowingRefs);

    const QHash<kestrum::CullableRef, PendingBinAssignment>& pendingBinAssignments() const
    {
        return pendingBinAssignments_;
    }
    void setPendingBinAssignments(QHash<kestrum::CullableRef, PendingBinAssignment> assignments);
    qint64 pendingBinAssignmentVersion() const { return pendingBinAssignmentVersion_; }
    // Always notifies.
    void incrementPendingBinAssignmentVersion();

    const std::optional<QString>& readFailureMessage() const { return readFailureMessage_; }
    void setReadFailureMessage(std::optional<QString> message);
    const kestrum::MediaEndpointConnectionState& connectionState() const { return connectionState_; }
    void setConnectionState(kestrum::MediaEndpointConnectionState state);
    bool isLoading() const { return isLoading_; }
    void setIsLoading(bool loading);
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<QString> message);

    // The last failure text of an item operation, keyed by the item's raw ref.
    const QHash<QString, QString>& itemOperationFailureMessages() const { return itemOperationFailureMessages_; }
    void setItemOperationFailureMessages(QHash<QString, QString> messages);
    void clearItemOperationFailureMessages(const std::vector<kestrum::CullableRef>& refs);

    bool hasUserEstablishedFocus() const { return hasUserEstablishedFocus_; }
    void setHasUserEstablishedFocus(bool established);
    // The item of the selection's anchor, if it is shown.
    std::optional<kestrum::SessionCullable> focusedSnapshot() const;

    // View settings.
    BrowserViewMode browserViewMode() const { return browserViewMode_; }
    void setBrowserViewMode(BrowserViewMode mode);
    bool separatesRAWAndNonRAW() const { return separatesRAWAndNonRAW_; }
    void setSeparatesRAWAndNonRAW(bool separates);
    GridGroupingKey gridGroupingKey() const { return gridGroupingKey_; }
    void setGridGroupingKey(GridGroupingKey key);
    bool showsSeparateRepresentations() const;
    bool allowsStacking() const;
    bool displaysStacks() const;
    // Grid grouped by visual similarity over a folder source with items and
    // no similarity result yet: commands on the selection wait for it.
    bool isVisualSimilarityGroupingPending() const;
    bool hasVisualSimilarityResult() const { return hasVisualSimilarityResult_; }
    void setHasVisualSimilarityResult(bool hasResult);
    // An FTP tab opened to show only newly arriving files.
    bool isWatchNewOnlyFTPTab() const;

    const std::optional<QString>& fullViewRepresentationID() const { return fullViewRepresentationID_; }
    void setFullViewRepresentationID(std::optional<QString> representationID);
    bool isRenaming() const { return isRenaming_; }
    void setIsRenaming(bool renaming);

    const kestrum::StackDisplayState& stackDisplayState() const { return stackDisplayState_; }
    void setStackDisplayState(kestrum::StackDisplayState state);
    const std::optional<qint64>& gridStackExpansionAnimationVersion() const
    {
        return gridStackExpansionAnimationVersion_;
    }
    void setGridStackExpansionAnimationVersion(std::optional<qint64> version);

    // Operations whose full form arrives with the grid, the query resolution
    // and the projection; until then each keeps its guards and the least
    // effect on the tab's store.
    // Re-projects the tab from its store's query result and publishes it.
    void applyProjection(const std::optional<std::unordered_set<kestrum::CullableRef>>& changedRefs = std::nullopt);
    // Resolves the query again; nothing while loading or without a session.
    void updateQuery(const QString& activityText, bool isSortChange);
    // Rebuilds the grid sections from the display items.
    void refreshGridGrouping();
    // Remembers, in display order, the ids of items about to leave the tab.
    void prepareGridRemoval(const std::vector<kestrum::CullableRef>& refs);
    const std::optional<std::vector<BrowserItemID>>& pendingGridRemovalOrder() const
    {
        return pendingGridRemovalOrder_;
    }
    // Shows the loaded item whose file is at `fileURL`; answers true when
    // the item was found (it becomes the anchor of the selection).
    bool revealItem(const QUrl& fileURL);
    // Selects the shown items with these raw refs and sets the anchor.
    void selectRawRefs(const QSet<QString>& rawRefs, const std::optional<QString>& anchorRawRef);
    // Keeps the full view's stack expansion in step with the tab.
    void updateStackDisplayState(const QString& stackID);

    // ---- Source contexts, opening, reloading and refreshing ----
    // The shown entry of the selection's anchor: its id (the raw ref of the
    // item or of its representation) and its item; none without an anchor
    // or when the anchor is not shown.
    struct AnchorPresentation {
        QString id;
        kestrum::SessionCullable snapshot;
    };
    std::optional<AnchorPresentation> anchorPresentation() const;
    // Tells the user which items a move left in the tab: one item by name
    // with its reason (`reasons`, else "Workflow failed"), several by count.
    // Nothing for an empty list.
    void showUnmovedItemsToast(const std::vector<kestrum::SessionCullable>& items,
                               const QHash<kestrum::CullableRef, QString>& reasons);
    // The grid's toast text; every assignment notifies.
    const std::optional<QString>& gridToastMessage() const { return gridToastMessage_; }
    void setGridToastMessage(std::optional<QString> message);
    Q_SIGNAL void gridToastMessageChanged();

private:
    std::optional<QString> gridToastMessage_;

public:
    // ---- end of source contexts ----

    // ---- Item commands ----
    // Whether the user's manual arrangement of the grid is shown instead of
    // a sort; notifies only on change.
    bool isCustomOrderActive() const { return isCustomOrderActive_; }
    void setIsCustomOrderActive(bool active);
    Q_SIGNAL void isCustomOrderActiveChanged();

private:
    bool isCustomOrderActive_ = false;

public:
    // ---- end of item commands ----

    // ---- Transfers, copy, move, rename and ingest ----
    // ---- end of transfers ----

    // ---- Item refresh, write bookkeeping, reconciliation, scope, reset, full-view scope ----
    // ---- end of item refresh and scope ----

    // ---- Source session support ----
    // Returns the tab to the state of a new empty tab, keeping its id: no
    // source, runtime context or session, no items, selection, progress or
    // messages, nothing pending, and an empty filter with `defaultSort`.
    void resetToEmpty(const kestrum::CullableSortDescriptor& defaultSort);
    // ---- end of source session support ----

signals:
    void sourceSelectionChanged();
    void sourceContextChanged();
    void mediaSessionChanged();
    void cullableQueryChanged();
    void pendingBinAssignmentsChanged();
    void pendingBinAssignmentVersionChanged();
    void readFailureMessageChanged();
    void connectionStateChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void itemOperationFailureMessagesChanged();
    void hasUserEstablishedFocusChanged();
    void browserViewModeChanged();
    void separatesRAWAndNonRAWChanged();
    void gridGroupingKeyChanged();
    void hasVisualSimilarityResultChanged();
    void fullViewRepresentationIDChanged();
    void isRenamingChanged();
    void stackDisplayStateChanged();
    void gridStackExpansionAnimationVersionChanged();

private:
    explicit TabContext(Options options);

    const QUuid id_;
    BrowserStore* browserStore_;
    std::optional<MediaSourceSelection> sourceSelection_;
    std::optional<MediaSourceRuntimeContext> sourceContext_;
    std::shared_ptr<kestrum::MediaSession> mediaSession_;
    kestrum::CullableQuery cullableQuery_;
    QHash<kestrum::CullableRef, PendingBinAssignment> pendingBinAssignments_;
    qint64 pendingBinAssignmentVersion_ = 0;
    std::optional<QString> readFailureMessage_;
    kestrum::MediaEndpointConnectionState connectionState_;
    bool isLoading_ = false;
    std::optional<QString> errorMessage_;
    QHash<QString, QString> itemOperationFailureMessages_;
    bool hasUserEstablishedFocus_ = false;
    BrowserViewMode browserViewMode_;
    bool separatesRAWAndNonRAW_;
    GridGroupingKey gridGroupingKey_;
    bool hasVisualSimilarityResult_ = false;
    std::optional<QString> fullViewRepresentationID_;
    bool isRenaming_ = false;
    kestrum::StackDisplayState stackDisplayState_;
    std::optional<qint64> gridStackExpansionAnimationVersion_;
    std::optional<std::vector<BrowserItemID>> pendingGridRemovalOrder_;
};

} // namespace vantrel
