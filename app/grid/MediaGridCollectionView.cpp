#include "app/grid/MediaGridCollectionView.h"

#include "app/common/ThemeColor.h"
#include "app/grid/GridLoupeOverlay.h"
#include "app/grid/MediaGridCellItem.h"
#include "app/grid/MediaGridCellPainter.h"
#include "app/grid/MediaGridSectionHeader.h"
#include "app/grid/MediaGridSectionHeaderPainter.h"
#include "app/grid/MediaGridThumbnailCache.h"

#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace vantrel {

MediaGridCollectionView::MediaGridCollectionView(std::shared_ptr<MediaGridThumbnailCache> thumbnailCache,
                                                 std::shared_ptr<kestrum::Preferences> preferences, QWidget* parent)
    : QAbstractScrollArea(parent), thumbnailCache_(std::move(thumbnailCache)), preferences_(std::move(preferences))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] {
        if (onWillStartLiveScroll)
            onWillStartLiveScroll();
    });
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
        if (onDidEndLiveScroll)
            onDidEndLiveScroll();
    });
}

MediaGridCollectionView::~MediaGridCollectionView()
{
    // The cells go while the view is whole, without ending their display:
    // no host is left to hear about it.
    renamingCell_ = nullptr;
    onItemEndedDisplay = nullptr;
    prefetchItems = nullptr;
    cancelPrefetchingItems = nullptr;
    visibleCells_.clear();
    reusableCells_.clear();
    qDeleteAll(findChildren<MediaGridCellItem*>(Qt::FindDirectChildrenOnly));
}

// ---- Layout and data ----

void MediaGridCollectionView::invalidateLayout()
{
    needsLayout_ = true;
    performLayout();
}

void MediaGridCollectionView::layoutSubtreeIfNeeded()
{
    if (needsLayout_)
        performLayout();
}

void MediaGridCollectionView::performLayout()
{
    needsLayout_ = false;
    layout_.prepare(viewport()->width(), dataSource_.sectionItemCounts());
    updateScrollBars();
    updateVisibleCells();
    viewport()->update();
    emit contentLaidOut();
}

void MediaGridCollectionView::applyDataSource(MediaGridDataSource dataSource, bool,
                                              const std::function<void()>& completion)
{
    // Moves are shown in place: the cells take their new frames at once.
    std::set<IndexPath> keptSelection;
    for (const IndexPath& path : selection_) {
        if (const auto id = dataSource_.itemIdentifier(path))
            if (const auto newPath = dataSource.indexPath(*id))
                keptSelection.insert(*newPath);
    }

    std::map<IndexPath, MediaGridCellItem*> keptCells;
    for (const auto& [path, cell] : visibleCells_) {
        const auto id = dataSource_.itemIdentifier(path);
        const auto newPath = id ? dataSource.indexPath(*id) : std::nullopt;
        if (newPath) {
            keptCells.emplace(*newPath, cell);
            continue;
        }
        // A name typed for an item that is gone is dropped.
        if (cell == renamingCell_)
            finishInlineRename(false);
        endDisplay(cell, path);
    }
    visibleCells_ = std::move(keptCells);
    visibleHeaders_.clear();
    // The old window's index paths name other items now.
    prefetchWindow_.clear();
    dataSource_ = std::move(dataSource);

    selection_ = std::move(keptSelection);
    for (const auto& [path, cell] : visibleCells_)
        cell->setSelected(selection_.contains(path));
    performLayout();
    if (completion)
        completion();
}

std::vector<MediaGridCollectionView::IndexPath> MediaGridCollectionView::indexPathsForVisibleItems() const
{
    std::vector<IndexPath> paths;
    paths.reserve(visibleCells_.size());
    for (const auto& entry : visibleCells_)
        paths.push_back(entry.first);
    return paths;
}

std::vector<MediaGridCellItem*> MediaGridCollectionView::visibleItems() const
{
    std::vector<MediaGridCellItem*> cells;
    cells.reserve(visibleCells_.size());
    for (const auto& entry : visibleCells_)
        cells.push_back(entry.second);
    return cells;
}

MediaGridCellItem* MediaGridCollectionView::item(const IndexPath& indexPath) const
{
    const auto found = visibleCells_.find(indexPath);
    return found == visibleCells_.end() ? nullptr : found->second;
}

MediaGridSectionHeader* MediaGridCollectionView::sectionHeader(int section) const
{
    const auto found = visibleHeaders_.find(section);
    return found == visibleHeaders_.end() ? nullptr : found->second.get();
}

std::optional<MediaGridCollectionView::IndexPath>
MediaGridCollectionView::indexPathForItem(const QPointF& contentPoint) const
{
    const QRectF probe(contentPoint, QSizeF(0.01, 0.01));
    for (const IndexPath& path : layout_.indexPathsInRect(probe)) {
        const auto frame = layout_.itemFrame(path);
        if (frame && frame->contains(contentPoint) && dataSource_.itemIdentifier(path))
            return path;
    }
    return std::nullopt;
}

QPointF MediaGridCollectionView::contentPoint(const QPoint& viewportPoint) const
{
    return QPointF(viewportPoint) + QPointF(0, contentOffsetY());
}

QRectF MediaGridCollectionView::visibleRect() const
{
    return QRectF(0, contentOffsetY(), viewport()->width(), viewport()->height());
}

QRectF MediaGridCollectionView::viewportRect(const QRectF& contentRect) const
{
    return contentRect.translated(0, -contentOffsetY());
}

void MediaGridCollectionView::setNeedsDisplay(const IndexPath& indexPath)
{
    if (MediaGridCellItem* cell = item(indexPath))
        viewport()->update(viewportRect(cell->bounds()).toAlignedRect());
}

void MediaGridCollectionView::setBackgroundColor(const QColor& color)
{
    backgroundColor_ = color;
    viewport()->update();
}

// ---- Visible cells ----

MediaGridCellItem* MediaGridCollectionView::dequeueCell()
{
    if (!reusableCells_.empty()) {
        MediaGridCellItem* cell = reusableCells_.back();
        reusableCells_.pop_back();
        return cell;
    }
    auto* cell = new MediaGridCellItem(thumbnailCache_, preferences_, this);
    connect(cell, &MediaGridCellItem::needsDisplay, this, [this, cell] {
        if (!cell->bounds().isEmpty())
            viewport()->update(viewportRect(cell->bounds()).toAlignedRect().adjusted(-1, -1, 1, 1));
    });
    return cell;
}

void MediaGridCollectionView::endDisplay(MediaGridCellItem* cell, const IndexPath& indexPath)
{
    if (cell == renamingCell_)
        finishInlineRename(true);
    if (cell == hoveredCell_)
        hoveredCell_ = nullptr;
    if (onItemEndedDisplay)
        onItemEndedDisplay(*cell, indexPath);
    cell->setHovering(false);
    cell->setSelected(false);
    cell->prepareForReuse();
    cell->setBounds({});
    reusableCells_.push_back(cell);
}

void MediaGridCollectionView::updateVisibleCells()
{
    const QRectF visible = visibleRect();
    std::vector<IndexPath> paths;
    if (!visible.isEmpty())
        paths = layout_.indexPathsInRect(visible);
    std::erase_if(paths, [this](const IndexPath& path) { return !dataSource_.itemIdentifier(path); });
    const std::set<IndexPath> shown(paths.begin(), paths.end());

    for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
        if (shown.contains(it->first)) {
            ++it;
            continue;
        }
        MediaGridCellItem* cell = it->second;
        const IndexPath path = it->first;
        it = visibleCells_.erase(it);
        endDisplay(cell, path);
    }

    for (const IndexPath& path : paths) {
        const QRectF frame = layout_.itemFrame(path).value_or(QRectF());
        if (MediaGridCellItem* cell = item(path)) {
            if (cell->bounds() != frame)
                cell->setBounds(frame);
            continue;
        }
        MediaGridCellItem* cell = dequeueCell();
        visibleCells_.emplace(path, cell);
        cell->setBounds(frame);
        if (itemProvider_)
            itemProvider_(*cell, path, *dataSource_.itemIdentifier(path));
        cell->setSelected(selection_.contains(path));
    }

    updateSectionHeaders(visible);
    updatePrefetchWindow(visible);
    placeRenameEditor();
}

void MediaGridCollectionView::updateSectionHeaders(const QRectF& visible)
{
    if (!layout_.showsSectionHeaders() || visible.isEmpty()) {
        visibleHeaders_.clear();
        return;
    }
    std::set<int> shown;
    for (const auto& placed : layout_.headersInRect(visible, visible.top())) {
        shown.insert(placed.section);
        auto& header = visibleHeaders_[placed.section];
        if (!header) {
            header = std::make_unique<MediaGridSectionHeader>();
            if (headerProvider_)
                headerProvider_(*header, placed.section);
        }
        header->setBounds(placed.frame);
    }
    std::erase_if(visibleHeaders_, [&](const auto& entry) { return !shown.contains(entry.first); });
}

void MediaGridCollectionView::updatePrefetchWindow(const QRectF& visible)
{
    std::set<IndexPath> window;
    if (!visible.isEmpty()) {
        // A screen ahead in the direction of the last movement.
        const QRectF ahead =
            prefetchesForward_ ? visible.translated(0, visible.height()) : visible.translated(0, -visible.height());
        for (const IndexPath& path : layout_.indexPathsInRect(ahead))
            if (!visibleCells_.contains(path) && dataSource_.itemIdentifier(path))
                window.insert(path);
    }
    std::vector<IndexPath> added;
    for (const IndexPath& path : window)
        if (!prefetchWindow_.contains(path))
            added.push_back(path);
    if (!prefetchesForward_)
        std::reverse(added.begin(), added.end());
    std::vector<IndexPath> removed;
    for (const IndexPath& path : prefetchWindow_)
        if (!window.contains(path))
            removed.push_back(path);
    prefetchWindow_ = std::move(window);
    if (!removed.empty() && cancelPrefetchingItems)
        cancelPrefetchingItems(removed);
    if (!added.empty() && prefetchItems)
        prefetchItems(added);
}

void MediaGridCollectionView::updateScrollBars()
{
    const int maximum = int(std::ceil(maximumContentOffsetY()));
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(std::max(viewport()->height(), 1));
    bar->setSingleStep(std::max(layout_.metrics().rowHeight / 4, 16));
    bar->setRange(0, maximum);
}

// ---- Selection ----

std::set<MediaGridCollectionView::IndexPath>
MediaGridCollectionView::shownIndexPaths(const std::set<IndexPath>& indexPaths) const
{
    std::set<IndexPath> shown;
    for (const IndexPath& path : indexPaths)
        if (dataSource_.itemIdentifier(path))
            shown.insert(path);
    return shown;
}

void MediaGridCollectionView::applySelection(std::set<IndexPath> indexPaths)
{
    indexPaths = shownIndexPaths(indexPaths);
    if (indexPaths == selection_)
        return;
    for (const IndexPath& path : selection_)
        if (!indexPaths.contains(path))
            if (MediaGridCellItem* cell = item(path))
                cell->setSelected(false);
    for (const IndexPath& path : indexPaths)
        if (!selection_.contains(path))
            if (MediaGridCellItem* cell = item(path))
                cell->setSelected(true);
    selection_ = std::move(indexPaths);
}

void MediaGridCollectionView::setSelectionIndexPaths(std::set<IndexPath> indexPaths)
{
    applySelection(std::move(indexPaths));
}

void MediaGridCollectionView::selectItems(const std::set<IndexPath>& indexPaths, std::optional<ScrollPosition> scroll)
{
    std::set<IndexPath> selection = selection_;
    selection.insert(indexPaths.begin(), indexPaths.end());
    applySelection(std::move(selection));
    if (scroll)
        scrollToItems(indexPaths, *scroll);
}

void MediaGridCollectionView::deselectItems(const std::set<IndexPath>& indexPaths)
{
    std::set<IndexPath> selection = selection_;
    for (const IndexPath& path : indexPaths)
        selection.erase(path);
    applySelection(std::move(selection));
}

void MediaGridCollectionView::setLoupeOverlay(GridLoupeOverlay* loupe)
{
    loupeOverlay_ = loupe;
}

GridLoupeOverlay* MediaGridCollectionView::loupeOverlay() const
{
    return loupeOverlay_;
}

void MediaGridCollectionView::setAllowsKeyboardInteraction(bool allows)
{
    allowsKeyboardInteraction_ = allows;
    setFocusPolicy(allows ? Qt::StrongFocus : Qt::NoFocus);
}

// ---- Scrolling ----

double MediaGridCollectionView::contentOffsetY() const
{
    return verticalScrollBar()->value();
}

void MediaGridCollectionView::setContentOffsetY(double y)
{
    layoutSubtreeIfNeeded();
    verticalScrollBar()->setValue(int(std::lround(std::clamp(y, 0.0, maximumContentOffsetY()))));
}

double MediaGridCollectionView::maximumContentOffsetY() const
{
    return std::max(layout_.contentSize().height() - viewport()->height(), 0.0);
}

void MediaGridCollectionView::scrollToItems(const std::set<IndexPath>& indexPaths, ScrollPosition position)
{
    layoutSubtreeIfNeeded();
    QRectF target;
    for (const IndexPath& path : indexPaths)
        if (const auto frame = layout_.itemFrame(path))
            target = target.isNull() ? *frame : target.united(*frame);
    if (target.isNull())
        return;
    const QRectF visible = visibleRect();
    // A pinned header covers the top of the visible area.
    const double topInset = layout_.showsSectionHeaders() ? layout_.headerHeight() : 0;
    double y = visible.top();
    switch (position) {
    case ScrollPosition::nearestHorizontalEdge:
        if (target.top() < visible.top() + topInset)
            y = target.top() - topInset;
        else if (target.bottom() > visible.bottom())
            y = std::min(target.bottom() - visible.height(), target.top() - topInset);
        break;
    case ScrollPosition::centeredVertically:
        y = target.center().y() - visible.height() / 2;
        break;
    case ScrollPosition::top:
        y = target.top() - topInset;
        break;
    }
    setContentOffsetY(y);
}

void MediaGridCollectionView::scrollContentsBy(int, int)
{
    const double offset = contentOffsetY();
    if (std::abs(offset - lastObservedOffset_) > 0.5)
        prefetchesForward_ = offset > lastObservedOffset_;
    lastObservedOffset_ = offset;
    updateVisibleCells();
    viewport()->update();
    if (onBoundsChanged)
        onBoundsChanged();
}

void MediaGridCollectionView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    const double width = viewport()->width();
    std::optional<double> adjustment;
    if (layout_.lastLayoutWidth() > 0) {
        const QRectF before(0, contentOffsetY(), layout_.lastLayoutWidth(), viewport()->height());
        adjustment = layout_.contentOffsetAdjustmentForWidth(
            width, before, [this](const IndexPath& path) { return selection_.contains(path); });
    }
    const double offset = contentOffsetY();
    performLayout();
    if (adjustment)
        setContentOffsetY(offset + *adjustment);
    if (onBoundsChanged)
        onBoundsChanged();
}

// ---- Painting ----

void MediaGridCollectionView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(),
                     backgroundColor_.isValid() ? backgroundColor_ : themeColor(u"Theme/BG_AppBackground", palette()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, -contentOffsetY());
    paintContent(painter, QRectF(event->rect()).translated(0, contentOffsetY()));
}

void MediaGridCollectionView::paintContent(QPainter& painter, const QRectF& exposed)
{
    const QPalette& colors = palette();
    for (const auto& [path, cell] : visibleCells_) {
        if (!cell->bounds().intersects(exposed))
            continue;
        painter.save();
        MediaGridCellPainter::paint(painter, *cell, colors);
        painter.restore();
    }
    for (const auto& [section, header] : visibleHeaders_) {
        if (!header->bounds().intersects(exposed))
            continue;
        painter.save();
        MediaGridSectionHeaderPainter::paint(painter, *header, colors);
        painter.restore();
    }
    if (rubberBand_) {
        const QColor accent = colors.color(QPalette::Highlight);
        QColor fill = accent;
        fill.setAlphaF(0.2f);
        painter.setPen(QPen(accent, 1));
        painter.setBrush(fill);
        painter.drawRect(rubberBand_->rect());
    }
    if (dropIndicatorFrame_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.color(QPalette::Highlight));
        painter.drawRoundedRect(*dropIndicatorFrame_, 1, 1);
    }
}

void MediaGridCollectionView::setDropIndicatorFrame(std::optional<QRectF> frame)
{
    if (frame == dropIndicatorFrame_)
        return;
    const auto dirty = [this](const std::optional<QRectF>& rect) {
        if (rect)
            viewport()->update(viewportRect(*rect).toAlignedRect().adjusted(-2, -2, 2, 2));
    };
    dirty(dropIndicatorFrame_);
    dropIndicatorFrame_ = frame;
    dirty(dropIndicatorFrame_);
}

} // namespace vantrel
