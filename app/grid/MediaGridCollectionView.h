#pragma once

#include "app/browser/BrowserItemID.h"
#include "app/grid/MediaGridCollection.h"
#include "app/grid/MediaGridDataSource.h"
#include "app/grid/MediaGridEdgeToEdgeLayout.h"
#include "app/keybindings/KeyGesture.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QLineEdit;
class QMenu;
class QMimeData;

namespace kestrum {
class Preferences;
}

namespace vantrel {

class GridLoupeOverlay;
class MediaGridCellItem;
class MediaGridSectionHeader;
class MediaGridThumbnailCache;

// The thumbnail grid: one scroll area that lays its sections out with a
// MediaGridEdgeToEdgeLayout and paints only what is visible. It keeps the
// visible cells (MediaGridCellItem, reused as they scroll in and out) and
// section headers, its own selection of index paths with the platform's
// click, modifier-click and rubber-band rules, a keyboard anchor and cursor,
// and reports everything it cannot decide to the callbacks its coordinator
// installs. Content coordinates are the layout's; the viewport shows them
// from contentOffset(). GUI thread only.
class MediaGridCollectionView : public QAbstractScrollArea {
    Q_OBJECT

public:
    using IndexPath = MediaGridEdgeToEdgeLayout::IndexPath;
    using NavigationDirection = MediaGridNavigationDirection;
    enum class ScrollPosition { nearestHorizontalEdge, centeredVertically, top };
    enum class HomeEndKey { home, end, neither };

    MediaGridCollectionView(std::shared_ptr<MediaGridThumbnailCache> thumbnailCache,
                            std::shared_ptr<kestrum::Preferences> preferences, QWidget* parent = nullptr);
    ~MediaGridCollectionView() override;

    // ---- Layout and data ----
    MediaGridEdgeToEdgeLayout& gridLayout() { return layout_; }
    const MediaGridEdgeToEdgeLayout& gridLayout() const { return layout_; }
    // Lays the grid out again with the current width and counts, places
    // the visible cells and headers and repaints.
    void invalidateLayout();
    // Runs a pending layout now.
    void layoutSubtreeIfNeeded();
    const MediaGridDataSource& dataSource() const { return dataSource_; }
    // Shows new data: the layout takes the new counts, cells of items that
    // are no longer shown are reused, the selection keeps the index paths
    // of items still shown, and `completion` runs once the new data is laid
    // out (before this returns). `animating` animates moved cells.
    void applyDataSource(MediaGridDataSource dataSource, bool animating, const std::function<void()>& completion);

    // Configures a dequeued cell (fresh or reset by prepareForReuse) for
    // the item at an index path.
    using ItemProvider = std::function<void(MediaGridCellItem& cell, const IndexPath&, const BrowserItemID&)>;
    // Configures the header of a section.
    using HeaderProvider = std::function<void(MediaGridSectionHeader& header, int section)>;
    void setItemProvider(ItemProvider provider) { itemProvider_ = std::move(provider); }
    void setHeaderProvider(HeaderProvider provider) { headerProvider_ = std::move(provider); }
    // A cell that scrolled out of view, before it is reset for reuse.
    std::function<void(MediaGridCellItem& cell, const IndexPath&)> onItemEndedDisplay;
    // Index paths that came near the visible area (in scroll direction
    // order) and those that left it again: the prefetch hooks.
    std::function<void(const std::vector<IndexPath>&)> prefetchItems;
    std::function<void(const std::vector<IndexPath>&)> cancelPrefetchingItems;

    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::vector<MediaGridCellItem*> visibleItems() const;
    // The cell shown for an index path; null when it is not visible.
    MediaGridCellItem* item(const IndexPath& indexPath) const;
    MediaGridSectionHeader* sectionHeader(int section) const;
    std::optional<IndexPath> indexPathForItem(const QPointF& contentPoint) const;
    QPointF contentPoint(const QPoint& viewportPoint) const;
    // The content rectangle the viewport shows.
    QRectF visibleRect() const;
    // Repaints a cell's frame.
    void setNeedsDisplay(const IndexPath& indexPath);
    void setBackgroundColor(const QColor& color);

    // ---- Selection ----
    const std::set<IndexPath>& selectionIndexPaths() const { return selection_; }
    // Programmatic: no delegate callbacks.
    void setSelectionIndexPaths(std::set<IndexPath> indexPaths);
    void selectItems(const std::set<IndexPath>& indexPaths, std::optional<ScrollPosition> scroll = std::nullopt);
    void deselectItems(const std::set<IndexPath>& indexPaths);
    // The delegate's rules for selections the user proposes by clicks and
    // rubber bands: which of the proposed index paths to select and to
    // deselect; and the reports after the view changed its selection.
    std::function<std::set<IndexPath>(const std::set<IndexPath>&)> shouldSelectItems;
    std::function<std::set<IndexPath>(const std::set<IndexPath>&)> shouldDeselectItems;
    std::function<void(const std::set<IndexPath>&)> didSelectItems;
    std::function<void(const std::set<IndexPath>&)> didDeselectItems;

    // ---- Input ----
    // Builds the context menu for a right click at an item (none: empty
    // space); the view pops the menu up and deletes it once it closes.
    std::function<QMenu*(const std::optional<IndexPath>&)> onContextMenu;
    std::function<std::optional<BrowserItemID>(const IndexPath&)> itemIdentifierForOpening;
    std::function<void(const BrowserItemID&)> onOpenItem;
    std::function<void(const IndexPath&)> onRenameItem;
    std::function<void()> onSelectionMutation;
    std::function<void()> onItemInteraction;
    std::function<std::optional<NavigationDirection>(const KeyGesture&)> navigationDirectionForGesture;
    std::function<void()> onRequestSidebarFocus;
    std::function<void(bool)> onKeyboardFocusChanged;
    // The colour badge of a cell was clicked at a global position.
    std::function<void(MediaGridCellItem& cell, const QPoint& globalPosition)> onColorBadgeClicked;
    void setLoupeOverlay(GridLoupeOverlay* loupe);
    GridLoupeOverlay* loupeOverlay() const;

    bool allowsKeyboardInteraction() const { return allowsKeyboardInteraction_; }
    // Also decides whether the view takes keyboard focus at all.
    void setAllowsKeyboardInteraction(bool allows);
    std::optional<IndexPath> keyboardAnchor;
    std::optional<IndexPath> keyboardCursor;
    bool isPerformingSelectionMutation() const { return isPerformingSelectionMutation_; }
    std::optional<IndexPath> pendingDragDeselect;
    std::optional<bool> pendingKeyboardFocusPreservesTextFocus() const { return pendingFocusPreservesText_; }

    void requestKeyboardFocus(bool preservingTextFocus);
    void navigate(NavigationDirection direction, bool extendingSelection);
    void selectEdgeItem(bool end, bool extendingSelection);
    void scrollToEdge(bool end);
    int columnCount() const;
    std::optional<IndexPath> verticalNeighbor(const IndexPath& indexPath, NavigationDirection direction,
                                              bool wraps) const;
    static HomeEndKey homeEndKey(const QKeyEvent& event);
    // The keymap's gesture of a key press: the key as typed without
    // modifiers (special keys by their private-use characters) and Ctrl as
    // command, Alt as option, Meta as control.
    static KeyGesture keyGesture(const QKeyEvent& event);

    // Starts editing a cell's name in the shared line edit.
    void beginInlineRename(const IndexPath& indexPath, std::function<void(const QString&)> commit);
    QLineEdit* renameEditor() const;

    // ---- Scrolling ----
    double contentOffsetY() const;
    void setContentOffsetY(double y);
    double maximumContentOffsetY() const;
    void scrollToItems(const std::set<IndexPath>& indexPaths, ScrollPosition position);
    // Wheel events: before and after the view scrolls.
    std::function<void()> onWillScrollWheel;
    std::function<void()> onScrollWheel;
    // The visible area moved or resized.
    std::function<void()> onBoundsChanged;
    // The scroll bar's slider is pressed and released.
    std::function<void()> onWillStartLiveScroll;
    std::function<void()> onDidEndLiveScroll;

    // ---- Dragging and dropping ----
    // A press on an item moved past the drag distance: the coordinator
    // starts the drag (pendingDragDeselect is already cleared).
    std::function<void(const IndexPath& pressed, Qt::KeyboardModifiers modifiers)> onBeginDrag;
    // A drag over the grid: the action to offer, Qt::IgnoreAction to refuse.
    std::function<Qt::DropAction(const QMimeData&, const QPointF& contentPoint, Qt::KeyboardModifiers,
                                 Qt::DropActions possible)>
        onDragUpdated;
    // The drop: true when it was taken, with the action performed.
    std::function<bool(const QMimeData&, const QPointF& contentPoint, Qt::KeyboardModifiers, Qt::DropAction)>
        onPerformDrop;
    std::function<void(const QPointF& contentPoint)> onDragExited;
    // Where the insertion bar of an arrange drop is painted; none hides it.
    void setDropIndicatorFrame(std::optional<QRectF> frame);
    std::optional<QRectF> dropIndicatorFrame() const { return dropIndicatorFrame_; }

signals:
    void contentLaidOut();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- View internals (MediaGridCollectionView*.cpp) ----
    void performLayout();
    void updateVisibleCells();
    void updateScrollBars();
    void updateSectionHeaders(const QRectF& visible);
    void updatePrefetchWindow(const QRectF& visible);
    MediaGridCellItem* dequeueCell();
    void endDisplay(MediaGridCellItem* cell, const IndexPath& indexPath);
    // The selection becomes `indexPaths` (only those shown); visible cells
    // follow.
    void applySelection(std::set<IndexPath> indexPaths);
    std::set<IndexPath> shownIndexPaths(const std::set<IndexPath>& indexPaths) const;
    QRectF viewportRect(const QRectF& contentRect) const;
    void paintContent(QPainter& painter, const QRectF& exposed);

    // ---- Input internals (MediaGridCollectionViewInput.cpp) ----
    void handlePress(QMouseEvent* event, int clickCount);
    // The pinned header under a content point.
    MediaGridSectionHeader* headerAt(const QPointF& contentPoint) const;
    // The item under a content point, not hidden by a pinned header.
    std::optional<IndexPath> itemUnder(const QPointF& contentPoint) const;
    void clickSelect(const IndexPath& indexPath, Qt::KeyboardModifiers modifiers);
    void proposeSelection(const std::set<IndexPath>& proposed, bool replacing);
    void proposeDeselection(const std::set<IndexPath>& proposed);
    void updateRubberBand(const QPointF& contentPoint);
    void setHoveredCell(MediaGridCellItem* cell);
    void finishInlineRename(bool commit);
    void placeRenameEditor();
    Qt::DropAction updateDrag(QDropEvent* event);
    bool isWrappingNavigation() const;

    // The press that may become a click, a drag or a rubber band.
    struct PressState {
        QPoint viewportPosition;
        std::optional<IndexPath> item;
        int clickCount = 1;
        bool dragStarted = false;
    };
    struct RubberBand {
        QPointF origin;  // content coordinates
        QPointF current; // content coordinates
        std::set<IndexPath> base;
        QRectF rect() const { return QRectF(origin, current).normalized(); }
    };

    std::shared_ptr<MediaGridThumbnailCache> thumbnailCache_;
    std::shared_ptr<kestrum::Preferences> preferences_;
    MediaGridEdgeToEdgeLayout layout_;
    MediaGridDataSource dataSource_;
    ItemProvider itemProvider_;
    HeaderProvider headerProvider_;
    std::map<IndexPath, MediaGridCellItem*> visibleCells_;
    std::vector<MediaGridCellItem*> reusableCells_;
    std::map<int, std::unique_ptr<MediaGridSectionHeader>> visibleHeaders_;
    std::set<IndexPath> selection_;
    QPointer<GridLoupeOverlay> loupeOverlay_;
    QPointer<QLineEdit> renameEditor_;
    bool allowsKeyboardInteraction_ = true;
    bool isPerformingSelectionMutation_ = false;
    std::optional<bool> pendingFocusPreservesText_;
    std::optional<QRectF> dropIndicatorFrame_;
    QColor backgroundColor_;
    bool needsLayout_ = true;
    std::optional<PressState> press_;
    std::optional<RubberBand> rubberBand_;
    QPointer<MediaGridCellItem> hoveredCell_;
    QPointer<MediaGridCellItem> renamingCell_;
    std::set<IndexPath> prefetchWindow_;
    double lastObservedOffset_ = 0;
    bool prefetchesForward_ = true;
    Qt::DropAction lastDragAction_ = Qt::IgnoreAction;
    QPointF lastDragPoint_; // content coordinates
};

} // namespace vantrel
