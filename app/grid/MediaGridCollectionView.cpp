#include "app/grid/MediaGridCollectionView.h"

#include "app/grid/GridLoupeOverlay.h"
#include "app/grid/MediaGridCellItem.h"
#include "app/grid/MediaGridSectionHeader.h"
#include "app/grid/MediaGridThumbnailCache.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

// Placeholder bodies: the view is being written.
namespace vantrel {

MediaGridCollectionView::MediaGridCollectionView(std::shared_ptr<MediaGridThumbnailCache> thumbnailCache,
                                                 std::shared_ptr<kestrum::Preferences> preferences, QWidget* parent)
    : QAbstractScrollArea(parent), thumbnailCache_(std::move(thumbnailCache)), preferences_(std::move(preferences))
{
}

MediaGridCollectionView::~MediaGridCollectionView() = default;

void MediaGridCollectionView::invalidateLayout() {}
void MediaGridCollectionView::layoutSubtreeIfNeeded() {}
void MediaGridCollectionView::applyDataSource(MediaGridDataSource dataSource, bool,
                                              const std::function<void()>& completion)
{
    dataSource_ = std::move(dataSource);
    if (completion)
        completion();
}
std::vector<MediaGridCollectionView::IndexPath> MediaGridCollectionView::indexPathsForVisibleItems() const { return {}; }
std::vector<MediaGridCellItem*> MediaGridCollectionView::visibleItems() const { return {}; }
MediaGridCellItem* MediaGridCollectionView::item(const IndexPath&) const { return nullptr; }
MediaGridSectionHeader* MediaGridCollectionView::sectionHeader(int) const { return nullptr; }
std::optional<MediaGridCollectionView::IndexPath> MediaGridCollectionView::indexPathForItem(const QPointF&) const
{
    return std::nullopt;
}
QPointF MediaGridCollectionView::contentPoint(const QPoint& viewportPoint) const { return viewportPoint; }
QRectF MediaGridCollectionView::visibleRect() const { return {}; }
void MediaGridCollectionView::setNeedsDisplay(const IndexPath&) {}
void MediaGridCollectionView::setBackgroundColor(const QColor& color) { backgroundColor_ = color; }
void MediaGridCollectionView::setSelectionIndexPaths(std::set<IndexPath> indexPaths) { selection_ = std::move(indexPaths); }
void MediaGridCollectionView::selectItems(const std::set<IndexPath>& indexPaths, std::optional<ScrollPosition>)
{
    selection_.insert(indexPaths.begin(), indexPaths.end());
}
void MediaGridCollectionView::deselectItems(const std::set<IndexPath>& indexPaths)
{
    for (const auto& path : indexPaths)
        selection_.erase(path);
}
void MediaGridCollectionView::setLoupeOverlay(GridLoupeOverlay* loupe) { loupeOverlay_ = loupe; }
GridLoupeOverlay* MediaGridCollectionView::loupeOverlay() const { return loupeOverlay_; }
QLineEdit* MediaGridCollectionView::renameEditor() const { return renameEditor_; }
void MediaGridCollectionView::requestKeyboardFocus(bool) {}
void MediaGridCollectionView::navigate(NavigationDirection, bool) {}
void MediaGridCollectionView::selectEdgeItem(bool, bool) {}
void MediaGridCollectionView::scrollToEdge(bool) {}
int MediaGridCollectionView::columnCount() const { return 1; }
std::optional<MediaGridCollectionView::IndexPath>
MediaGridCollectionView::verticalNeighbor(const IndexPath&, NavigationDirection, bool) const
{
    return std::nullopt;
}
MediaGridCollectionView::HomeEndKey MediaGridCollectionView::homeEndKey(const QKeyEvent&) { return HomeEndKey::neither; }
void MediaGridCollectionView::beginInlineRename(const IndexPath&, std::function<void(const QString&)>) {}
double MediaGridCollectionView::contentOffsetY() const { return 0; }
void MediaGridCollectionView::setContentOffsetY(double) {}
double MediaGridCollectionView::maximumContentOffsetY() const { return 0; }
void MediaGridCollectionView::scrollToItems(const std::set<IndexPath>&, ScrollPosition) {}
void MediaGridCollectionView::setDropIndicatorFrame(std::optional<QRectF> frame) { dropIndicatorFrame_ = frame; }

void MediaGridCollectionView::paintEvent(QPaintEvent* event) { QAbstractScrollArea::paintEvent(event); }
void MediaGridCollectionView::resizeEvent(QResizeEvent* event) { QAbstractScrollArea::resizeEvent(event); }
void MediaGridCollectionView::scrollContentsBy(int dx, int dy) { QAbstractScrollArea::scrollContentsBy(dx, dy); }
void MediaGridCollectionView::mousePressEvent(QMouseEvent* event) { QAbstractScrollArea::mousePressEvent(event); }
void MediaGridCollectionView::mouseMoveEvent(QMouseEvent* event) { QAbstractScrollArea::mouseMoveEvent(event); }
void MediaGridCollectionView::mouseReleaseEvent(QMouseEvent* event) { QAbstractScrollArea::mouseReleaseEvent(event); }
void MediaGridCollectionView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}
void MediaGridCollectionView::contextMenuEvent(QContextMenuEvent* event) { QAbstractScrollArea::contextMenuEvent(event); }
void MediaGridCollectionView::keyPressEvent(QKeyEvent* event) { QAbstractScrollArea::keyPressEvent(event); }
void MediaGridCollectionView::wheelEvent(QWheelEvent* event) { QAbstractScrollArea::wheelEvent(event); }
void MediaGridCollectionView::focusInEvent(QFocusEvent* event) { QAbstractScrollArea::focusInEvent(event); }
void MediaGridCollectionView::focusOutEvent(QFocusEvent* event) { QAbstractScrollArea::focusOutEvent(event); }
void MediaGridCollectionView::leaveEvent(QEvent* event) { QAbstractScrollArea::leaveEvent(event); }
void MediaGridCollectionView::dragEnterEvent(QDragEnterEvent* event) { QAbstractScrollArea::dragEnterEvent(event); }
void MediaGridCollectionView::dragMoveEvent(QDragMoveEvent* event) { QAbstractScrollArea::dragMoveEvent(event); }
void MediaGridCollectionView::dragLeaveEvent(QDragLeaveEvent* event) { QAbstractScrollArea::dragLeaveEvent(event); }
void MediaGridCollectionView::dropEvent(QDropEvent* event) { QAbstractScrollArea::dropEvent(event); }
void MediaGridCollectionView::showEvent(QShowEvent* event) { QAbstractScrollArea::showEvent(event); }
bool MediaGridCollectionView::viewportEvent(QEvent* event) { return QAbstractScrollArea::viewportEvent(event); }
void MediaGridCollectionView::updateVisibleCells() {}
void MediaGridCollectionView::updateScrollBars() {}

} // namespace vantrel
