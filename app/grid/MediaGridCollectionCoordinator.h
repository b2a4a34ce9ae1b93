#pragma once

#include "app/browser/BrowserItemID.h"
#include "app/browser/BrowserSection.h"
#include "app/grid/MediaGridCellItem.h"
#include "app/grid/MediaGridCollection.h"
#include "app/grid/MediaGridCollectionCoordinatorDragAndDrop.h"
#include "app/grid/MediaGridCollectionView.h"
#include "app/grid/MediaGridItemPresentation.h"
#include "app/tabs/GridGroupingKey.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <vector>

class QMimeData;
class QPixmap;
class QProgressDialog;
class QVariantAnimation;

namespace kestrum {
class MediaEndpoint;
class MediaSession;
class Preferences;
} // namespace kestrum

namespace vantrel {

class ApplePhotosThumbnailLoader;
class PhotosLibrary;
class GridLoupeOverlay;
class MediaGridCellItem;
class MediaGridSectionHeader;
class MediaGridThumbnailCache;

// How much of the grid an update touched: nothing, the cells of the changed
// items, the visible cells, or a full application of new data.
enum class MediaGridUpdateLevel { none, changedItems, visibleItems, fullApplication };

// The long-lived state of one tab's grid: the last snapshot taken in, the
// data shown, the collapsed sections, scrolling, selection, drag state and
// thumbnail work. The host makes one per grid view (makeView), hands it a
// new MediaGridCollection on every change (update) and tears it down
// (dismantle). It never changes the tab: it reports through the handlers.
// GUI thread only; every queued closure holds it weakly.
class MediaGridCollectionCoordinator : public QObject {
    Q_OBJECT

public:
    using IndexPath = MediaGridEdgeToEdgeLayout::IndexPath;

    static constexpr int thumbnailMaxDimension = 600;
    static constexpr int smallestPreviewMaxDimension = 384;
    static constexpr qint64 maxPreheatedAssetCount = 16;

    MediaGridCollectionCoordinator(const MediaGridCollection& value,
                                   std::shared_ptr<MediaGridThumbnailCache> thumbnailCache,
                                   std::shared_ptr<kestrum::Preferences> preferences, QObject* parent = nullptr);
    ~MediaGridCollectionCoordinator() override;

    // ================= Core: the update cycle (MediaGridCollectionCoordinator.cpp) =================
    // Builds the grid view (parented to `parent`) and shows the first data.
    MediaGridCollectionView* makeView(QWidget* parent);
    // Takes a new value in.
    void update(const MediaGridCollection& value);
    // Stops scroll observation and thumbnail work and tears the loupe down.
    void dismantle();

    MediaGridCollectionView* collectionView() const { return collectionView_; }
    void configureDataSource(MediaGridCollectionView& view);
    void applyDataSourceSnapshot(bool animating, bool resetsScroll, std::function<void(bool)> completion);
    void rebuildPresentationIDs();
    void rebuildDisplayedIndex();
    void reconfigureVisibleItems();
    void reconfigureChangedItems(const QSet<BrowserItemID>& ids);
    std::optional<MediaGridItemPresentation> presentation(const BrowserItemID& id) const;
    const MediaGridItemPresentation* presentationPointer(const BrowserItemID& id) const;
    std::optional<BrowserItemID> itemIdentifier(const IndexPath& indexPath) const;
    void openItem(const BrowserItemID& id);
    void beginRename(const IndexPath& indexPath);
    void commitInlineRename(const MediaGridItemPresentation& presentation, const QString& newName);
    void toggleSectionCollapse(const QString& sectionID);
    void snapshotApplied(bool restored);
    void initialSnapshotApplied();
    void collapsedSectionsApplied();

    // State read by the other parts and by tests.
    QUuid snapshotID() const { return snapshotID_; }
    QUuid structureID() const { return structureID_; }
    const std::vector<MediaGridItemPresentation>& presentations() const { return presentations_; }
    const std::vector<BrowserSection>& sections() const { return sections_; }
    GridGroupingKey groupingKey() const { return groupingKey_; }
    const QSet<QString>& collapsedSectionIDs() const { return collapsedSectionIDs_; }
    qint64 presentationsVersion() const { return presentationsVersion_; }
    const std::vector<BrowserItemID>& presentationIDs() const { return presentationIDs_; }
    const QHash<BrowserItemID, int>& displayedIndexByID() const { return displayedIndexByID_; }
    const QSet<BrowserItemID>& selectedIDs() const { return selectedIDs_; }
    const std::optional<BrowserItemID>& selectionAnchorID() const { return selectionAnchorID_; }
    const MediaGridConfiguration& configuration() const { return configuration_; }
    const MediaGridHandlers& handlers() const { return handlers_; }
    const std::shared_ptr<kestrum::MediaSession>& mediaSession() const { return mediaSession_; }
    const std::shared_ptr<kestrum::MediaEndpoint>& sourceEndpoint() const { return sourceEndpoint_; }
    QUuid sourceTabID() const { return sourceTabID_; }
    int pendingDataSourceSnapshotApplications() const { return pendingDataSourceSnapshotApplications_; }
    GridLoupeOverlay* loupeOverlay() const { return loupeOverlay_.get(); }
    // What the last update did to the cells.
    MediaGridUpdateLevel lastUpdateLevel() const { return lastUpdateLevel_; }

    // ================= Selection (MediaGridCollectionCoordinatorSelection.cpp) =================
    void syncSelectionFromCollectionView();
    void applySelectionToCollectionView(bool fullResync, const std::optional<QSet<BrowserItemID>>& previousSelectedIDs,
                                        bool resetKeyboardAnchor);
    std::set<IndexPath> indexPaths(const QSet<BrowserItemID>& ids) const;
    bool hasPresentation(const IndexPath& indexPath) const;
    // The index paths among these that show a presentation.
    std::set<IndexPath> withPresentations(const std::set<IndexPath>& indexPaths) const;
    void resetKeyboardAnchor();
    void revealSelection();
    void centerSelectionIfRequested();
    void selectAllInSection(const QString& sectionID);
    QMenu* contextMenu(const std::optional<IndexPath>& indexPath);
    void selectItemForOpening(const BrowserItemID& id);
    void renameItem(const BrowserItemID& id);
    // The focus request of another part of the window (`window` null: any).
    void handleFocusGridNotification(QWidget* window);
    std::set<IndexPath> filterProposedSelection(const std::set<IndexPath>& proposed);
    std::set<IndexPath> filterProposedDeselection(const std::set<IndexPath>& proposed);
    void selectionDidChangeInCollectionView();
    std::set<IndexPath> rangeSelection(const IndexPath& to) const;
    void deselectItems(const std::set<IndexPath>& keep);
    bool isSynchronizingSelection() const { return isSynchronizingSelection_; }
    // Where the selection rules read the modifier keys held now (the
    // application's keyboard modifiers unless replaced).
    void setKeyboardModifiersSource(std::function<Qt::KeyboardModifiers()> source);
    std::optional<qint64> pendingSelectionCenterRequestID() const { return pendingSelectionCenterRequestID_; }

    // ================= Scrolling (MediaGridCollectionCoordinatorScrolling.cpp) =================
    // The item at the top of the visible area and its distance below the
    // top, kept across a full application of new data.
    struct ScrollAnchor {
        BrowserItemID itemID;
        double relativeMinY = 0;
    };
    static constexpr int scrollSettleDelayMilliseconds = 200;
    static constexpr double scrollOffsetThreshold = 0.5;

    void scrollWheelWillScroll();
    void scrollWheelDidScroll();
    void liveScrollChanged(bool started);
    void clipViewBoundsChanged();
    void scheduleScrollOffsetSettle();
    void setLiveScrolling(bool live);
    bool usesScrollingPreviews() const;
    bool restoreSavedScrollOffsetIfNeeded();
    std::optional<ScrollAnchor> captureScrollAnchor() const;
    bool restoreScrollAnchor(const std::optional<ScrollAnchor>& anchor);
    void scrollItemToVisibleCenter(const IndexPath& indexPath, std::function<void()> completion);
    void stopScrollObservation();
    bool isLiveScrolling() const { return isLiveScrolling_; }
    bool prefetchesForward() const { return prefetchesForward_; }
    double savedScrollOffset() const { return savedScrollOffset_; }
    bool hasRestoredScroll() const { return hasRestoredScroll_; }

    // ================= Section headers (MediaGridCollectionCoordinatorSectionHeaders.cpp) =================
    void configureSectionHeader(MediaGridSectionHeader& header, int section);
    void scrollToSection(int section);

    // ================= Cells and thumbnails (MediaGridCollectionCoordinatorCells.cpp, ...Thumbnails.cpp) =================
    // The item provider: configures a dequeued cell for an item; a cell
    // whose item has no presentation is left as it came.
    void makeItem(MediaGridCellItem& cell, const IndexPath& indexPath, const BrowserItemID& id);
    // Configures the cell shown at an index path again; nothing when the
    // item or its cell is gone.
    void reconfigureItem(const IndexPath& indexPath);
    // Fills a cell from the presentation, the configuration, the handlers
    // and the item's badge, failure message and the grid's focus, then asks
    // for its thumbnail; `indexPath` gives the cell's width (without it the
    // width counts as unknown).
    void configureCell(MediaGridCellItem& cell, const MediaGridItemPresentation& presentation,
                       const std::optional<IndexPath>& indexPath = std::nullopt);
    // The thumbnail a cell at `indexPath` asks for: identity, size and
    // preferences by the cell's pixel width and the source, the cheap
    // preview's fallback while scrolling previews are used, the session
    // and the Photos-library loader. May bring the loader's size in line.
    MediaGridCellItem::ThumbnailRequest thumbnailRequest(const std::optional<IndexPath>& indexPath);
    // Cancels all prefetching and the Photos loader's preheating.
    void resetThumbnailWork();
    // Makes the Photos-library loader for a Photos source, drops it for
    // any other.
    void updateApplePhotosThumbnailLoader();
    // The library the Photos-library loader reads (by default none is
    // available); a new library replaces the loader.
    void setPhotosLibrary(std::shared_ptr<PhotosLibrary> library);
    // A cell width in points as thumbnail pixels at the grid's scale.
    int thumbnailPixelDimension(double cellWidth) const;
    // `width` × `scale` rounded up to whole pixels (at least 1), then up to
    // a multiple of 64.
    static int thumbnailPixelDimension(double width, double scale);
    // The window's scale; without a window the primary screen's; without a
    // screen 2.
    double thumbnailScale() const;
    // Renews only the thumbnails of the visible cells (after the scrolling
    // preview mode flipped).
    void refreshVisibleThumbnails();
    void prefetchThumbnails(const std::vector<IndexPath>& indexPaths);
    void cancelThumbnailPrefetches(const std::vector<IndexPath>& indexPaths);
    std::vector<IndexPath> orderedPrefetchIndexPaths(const std::vector<IndexPath>& indexPaths) const;
    // How many announced items one prefetch considers for a number of
    // visible items: twice that, within 24 and 96.
    static int prefetchWindow(qsizetype visibleItemCount);
    const std::shared_ptr<ApplePhotosThumbnailLoader>& applePhotosThumbnailLoader() const
    {
        return applePhotosThumbnailLoader_;
    }
    qsizetype runningPrefetchCount() const { return thumbnailPrefetchTasks_.size(); }
    bool hasPrefetchTask(const BrowserItemID& id) const { return thumbnailPrefetchTasks_.contains(id); }

    // ================= Drag and drop (MediaGridCollectionCoordinatorDragAndDrop.cpp) =================
    void beginDrag(const IndexPath& pressed, Qt::KeyboardModifiers modifiers);
    Qt::DropAction validateGridDrop(const QMimeData& data, const QPointF& contentPoint,
                                    Qt::KeyboardModifiers modifiers, Qt::DropActions possible);
    bool acceptGridDrop(const QMimeData& data, const QPointF& contentPoint, Qt::KeyboardModifiers modifiers,
                        Qt::DropAction action);
    void handleDragExit(const QPointF& contentPoint);
    void setDropTarget(const std::optional<IndexPath>& indexPath, bool isStack);
    void showInsertionGap(int globalIndex, int section, int slotCount);
    void clearInsertionGap(bool animated);
    void showDropIndicator(int globalIndex, int section);
    void hideDropIndicator();
    std::optional<int> draggedItemsSection() const;
    void showAutoStackPopover(const AutoStackMode& mode, const IndexPath& indexPath);
    const std::vector<BrowserItemID>& draggedIDs() const { return draggedIDs_; }
    std::optional<GridDragIntent> dragIntent() const { return dragIntent_; }
    const std::optional<GridPendingArrangeDrop>& pendingArrangeDrop() const { return pendingArrangeDrop_; }
    const std::optional<IndexPath>& dropTargetIndexPath() const { return dropTargetIndexPath_; }
    // The end of the drag session that beginDrag started (also when it was
    // cancelled): completes a pending arrange drop that ended at
    // `endPoint` (content coordinates; none: outside the grid) and clears
    // the drag state and its feedback.
    void endDragSession(const std::optional<QPointF>& endPoint);

signals:
    // A drag out of the grid began and ended (the source-open drop area
    // accepts nothing in between).
    void dragSessionDidBegin();
    void dragSessionDidEnd();

private:
    // ---- Core ----
    std::shared_ptr<MediaGridThumbnailCache> thumbnailCache_;
    std::shared_ptr<kestrum::Preferences> preferences_;
    QUuid snapshotID_;
    QUuid structureID_;
    std::shared_ptr<const BrowserSnapshot> snapshot_;
    std::vector<MediaGridItemPresentation> presentations_;
    GridGroupingKey groupingKey_ = GridGroupingKey::none;
    std::vector<BrowserSection> sections_;
    QSet<QString> collapsedSectionIDs_;
    qint64 presentationsVersion_ = 0;
    qint64 browserScrollResetID_ = 0;
    qint64 focusRequestID_ = 0;
    std::vector<BrowserItemID> presentationIDs_;
    QHash<BrowserItemID, int> displayedIndexByID_;
    QHash<BrowserItemID, qsizetype> idToIndex_;
    QHash<BrowserItemID, kestrum::CullableRef> refByBrowserItemID_;
    QHash<QString, BinAssignmentBadge> binAssignmentBadges_;
    QHash<QString, QString> operationFailureMessages_;
    std::shared_ptr<kestrum::MediaSession> mediaSession_;
    QUuid sourceTabID_;
    std::shared_ptr<kestrum::MediaEndpoint> sourceEndpoint_;
    MediaGridConfiguration configuration_;
    MediaGridHandlers handlers_;
    QPointer<MediaGridCollectionView> collectionView_;
    std::unique_ptr<GridLoupeOverlay> loupeOverlay_;
    int pendingDataSourceSnapshotApplications_ = 0;
    MediaGridUpdateLevel lastUpdateLevel_ = MediaGridUpdateLevel::none;
    void installViewCallbacks(MediaGridCollectionView& view);
    // Applies a new minimum cell width, keeping the item at the top of the
    // visible area in place. True when the width changed.
    bool applyMinimumCellWidth(MediaGridCollectionView& view, double width);

    // ---- Selection ----
    std::optional<qint64> pendingSelectionCenterRequestID_;
    QSet<BrowserItemID> selectedIDs_;
    std::optional<BrowserItemID> selectionAnchorID_;
    bool isSynchronizingSelection_ = false;
    std::function<Qt::KeyboardModifiers()> keyboardModifiers_;
    Qt::KeyboardModifiers currentModifiers() const;

    // ---- Scrolling ----
    double savedScrollOffset_ = 0;
    bool hasRestoredScroll_ = false;
    std::optional<double> lastObservedScrollOffset_;
    bool prefetchesForward_ = true;
    bool isLiveScrolling_ = false;
    QTimer* scrollWheelSettleTimer_ = nullptr;
    QTimer* scrollOffsetSettleTimer_ = nullptr;
    bool observesScrolling_ = false;
    void installScrollObservation(MediaGridCollectionView& view);
    void reportSettledOffsetIfNeeded();

    // ---- Cells and thumbnails ----
    // One prefetch read of an item's thumbnail into the grid cache.
    struct ThumbnailPrefetch {
        kestrum::ImageReadRequest primaryRequest;
        QString primaryKey;
        std::optional<kestrum::ImageReadRequest> fallbackRequest;
        std::optional<QString> fallbackKey;
    };
    bool hasKeyboardFocus() const;
    MediaGridCellItem::HostConfiguration hostConfiguration(const MediaGridItemPresentation& presentation) const;
    std::optional<ThumbnailPrefetch> makeThumbnailPrefetch(const MediaGridItemPresentation& presentation,
                                                           const std::optional<IndexPath>& indexPath);
    void runThumbnailPrefetch(const BrowserItemID& id, ThumbnailPrefetch prefetch);
    void startThumbnailPrefetchRead(const std::shared_ptr<kestrum::MediaSession>& session, const BrowserItemID& id,
                                    const std::stop_source& task, const ThumbnailPrefetch& prefetch);
    void finishThumbnailPrefetch(const BrowserItemID& id, const std::stop_source& task);
    std::optional<double> cellWidth(const std::optional<IndexPath>& indexPath) const;
    bool isFilesystemSource() const;
    QStringList applePhotosIdentifiers(const std::vector<IndexPath>& indexPaths) const;

    QHash<BrowserItemID, std::stop_source> thumbnailPrefetchTasks_;
    // Stops the rendition service's read of a running prefetch.
    QHash<BrowserItemID, std::function<void()>> thumbnailPrefetchReadCancels_;
    std::shared_ptr<ApplePhotosThumbnailLoader> applePhotosThumbnailLoader_;
    std::shared_ptr<PhotosLibrary> photosLibrary_;

    // ---- Drag and drop ----
    std::vector<BrowserItemID> draggedIDs_;
    std::optional<Qt::KeyboardModifiers> dragStartModifiers_;
    QPointer<QWidget> autoStackPopover_;
    std::optional<GridDragIntent> dragIntent_;
    std::optional<GridPendingArrangeDrop> pendingArrangeDrop_;
    std::optional<IndexPath> dropTargetIndexPath_;
    // The folder holding the files of the last drag that had to be made
    // local first; removed when the next such drag starts.
    QString materializedDragFolder_;
    std::stop_source dragMaterialization_;
    QPointer<QProgressDialog> dragProgress_;
    std::optional<BrowserItemID> itemIdentifierAt(const QPointF& contentPoint, IndexPath* indexPath = nullptr) const;
    QPixmap dragPixmap(const IndexPath& pressed) const;
    void startDrag(std::vector<GridPasteboardItem> items, const QPixmap& pixmap);
    void materializeAndStartDrag(std::vector<GridDragAndDrop::DragWriter> writers, const QPixmap& pixmap);
    // Sets the gap and lays the grid out; animated, the shown cells slide
    // from their old frames to the new ones in 0.15 s.
    void applyInsertionGap(std::optional<MediaGridEdgeToEdgeLayout::InsertionGap> gap, bool animated);
    QPointer<QVariantAnimation> insertionGapAnimation_;
    void clearDropFeedback();
};

} // namespace vantrel
