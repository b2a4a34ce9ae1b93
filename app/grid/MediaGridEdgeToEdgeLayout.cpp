#include "app/grid/MediaGridEdgeToEdgeLayout.h"

#include "app/shell/WorkspacePreferences.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantrel {

namespace {

// The integer part of a non-negative coordinate, saturated so that an
// absurd value cannot overflow.
int integerPart(double value)
{
    if (!(value > 0))
        return value < 0 ? -integerPart(-value) : 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(value);
}

} // namespace

// ---- Metrics ----

MediaGridEdgeToEdgeLayout::Metrics MediaGridEdgeToEdgeLayout::Metrics::make(double width, double minimumCellWidth)
{
    Metrics metrics;
    metrics.wholeWidth = std::isfinite(width) ? std::max(0, integerPart(width)) : 0;
    int columns = 1;
    if (minimumCellWidth > 0 && std::isfinite(width) && width > 0)
        columns = std::max(1, integerPart(width / minimumCellWidth));
    // Never more columns than whole points: every column keeps a width.
    metrics.columnCount = std::clamp(columns, 1, std::max(1, metrics.wholeWidth));
    metrics.baseWidth = metrics.wholeWidth / metrics.columnCount;
    metrics.remainder = metrics.wholeWidth - metrics.columnCount * metrics.baseWidth;
    metrics.rowHeight = metrics.columnWidth(0);
    return metrics;
}

// ---- Layout pass ----

void MediaGridEdgeToEdgeLayout::prepare(double width, std::vector<int> sectionItemCounts)
{
    for (int& count : sectionItemCounts)
        count = std::max(0, count);
    requestedWidth_ = width;
    sectionItemCounts_ = std::move(sectionItemCounts);
    relayout();
}

void MediaGridEdgeToEdgeLayout::relayout()
{
    sections_.clear();
    const double width = requestedWidth_;
    if (!std::isfinite(width) || width <= 0)
        return;
    lastLayoutWidth_ = width;
    metrics_ = Metrics::make(width, minimumCellWidth_);

    sections_.reserve(sectionItemCounts_.size());
    double y = 0;
    int itemsBefore = 0;
    const int sectionCount = int(sectionItemCounts_.size());
    for (int section = 0; section < sectionCount; ++section) {
        SectionGeometry geometry;
        geometry.top = y;
        if (showsSectionHeaders_)
            y += headerHeight_;
        geometry.itemsTop = y;
        geometry.cellsTop = integerPart(y);
        geometry.count = sectionItemCounts_[size_t(section)];
        geometry.itemsBefore = itemsBefore;
        geometry.rows = rowCount(slotCount(section, geometry.count, itemsBefore), metrics_.columnCount);
        if (geometry.count > 0) {
            const int lastSlot = slotOfItem(geometry.count - 1, section, itemsBefore);
            // Cells never run past their section, even for a gap the
            // section's own count does not make room for.
            geometry.rows = std::max(geometry.rows, lastSlot / metrics_.columnCount + 1);
        }
        geometry.bottom = geometry.itemsTop + double(geometry.rows) * metrics_.rowHeight;
        y = geometry.bottom;
        if (showsSectionHeaders_ && section != sectionCount - 1)
            y += sectionSpacing_;
        itemsBefore += geometry.count;
        sections_.push_back(geometry);
    }
    contentSize_ = QSizeF(width, y);
}

int MediaGridEdgeToEdgeLayout::numberOfItems(int section) const
{
    if (section < 0 || section >= int(sectionItemCounts_.size()))
        return 0;
    return sectionItemCounts_[size_t(section)];
}

// ---- Gap rules ----

int MediaGridEdgeToEdgeLayout::slotOfItem(int item, int section, int itemsBefore) const
{
    if (insertionGap_ && insertionGap_->section == section && insertionGap_->slotCount >= 1 &&
        qint64(itemsBefore) + item >= insertionGap_->globalIndex)
        return item + insertionGap_->slotCount;
    return item;
}

int MediaGridEdgeToEdgeLayout::slotCount(int section, int count, int itemsBefore) const
{
    if (insertionGap_ && insertionGap_->section == section && itemsBefore <= insertionGap_->globalIndex &&
        insertionGap_->globalIndex <= qint64(itemsBefore) + count)
        return count + insertionGap_->slotCount;
    return count;
}

std::optional<int> MediaGridEdgeToEdgeLayout::itemInSlot(int slot, const SectionGeometry& geometry, int section) const
{
    int item = slot;
    if (insertionGap_ && insertionGap_->section == section && insertionGap_->slotCount >= 1) {
        // Items from the gap's index on stand `slotCount` slots further.
        const qint64 firstShifted = std::max<qint64>(0, qint64(insertionGap_->globalIndex) - geometry.itemsBefore);
        if (slot >= firstShifted) {
            if (slot < firstShifted + insertionGap_->slotCount)
                return std::nullopt;
            item = slot - insertionGap_->slotCount;
        }
    }
    if (item < 0 || item >= geometry.count)
        return std::nullopt;
    return item;
}

int MediaGridEdgeToEdgeLayout::rowCount(int slotTotal, int columnCount) const
{
    return slotTotal <= 0 ? 0 : (slotTotal + columnCount - 1) / columnCount;
}

QRectF MediaGridEdgeToEdgeLayout::slotFrame(int slot, const SectionGeometry& geometry) const
{
    const int column = slot % metrics_.columnCount;
    const double y = double(slot / metrics_.columnCount) * metrics_.rowHeight + geometry.cellsTop;
    return QRectF(metrics_.columnOrigin(column), y, metrics_.columnWidth(column), metrics_.rowHeight);
}

// ---- Settings ----

MediaGridEdgeToEdgeLayout::CellWidthChange
MediaGridEdgeToEdgeLayout::setMinimumCellWidth(double width, const QRectF& visibleRect,
                                               const std::function<bool(const IndexPath&)>& isSelected)
{
    if (!std::isfinite(width))
        return {};
    const double clamped =
        std::clamp(width, WorkspacePreferences::minimumGridItemSize, WorkspacePreferences::maximumGridItemSize);
    if (clamped == minimumCellWidth_)
        return {};
    const std::optional<ScrollAnchor> anchor = captureScrollAnchor(visibleRect, isSelected);
    minimumCellWidth_ = clamped;
    CellWidthChange change{true, std::nullopt};
    if (anchor) {
        if (const std::optional<double> predicted = predictedItemMinY(anchor->indexPath, lastLayoutWidth_))
            change.contentOffsetAdjustment = *predicted - anchor->minY;
    }
    relayout();
    return change;
}

void MediaGridEdgeToEdgeLayout::setHeaderHeight(double height)
{
    headerHeight_ = std::isfinite(height) ? std::max(0.0, height) : defaultHeaderHeight;
    relayout();
}

void MediaGridEdgeToEdgeLayout::setSectionSpacing(double spacing)
{
    sectionSpacing_ = std::isfinite(spacing) ? std::max(0.0, spacing) : defaultSectionSpacing;
    relayout();
}

void MediaGridEdgeToEdgeLayout::setShowsSectionHeaders(bool shows)
{
    showsSectionHeaders_ = shows;
    relayout();
}

void MediaGridEdgeToEdgeLayout::setInsertionGap(std::optional<InsertionGap> gap)
{
    if (gap)
        gap->slotCount = std::max(0, gap->slotCount);
    insertionGap_ = gap;
    relayout();
}

// ---- Lookups ----

std::optional<QRectF> MediaGridEdgeToEdgeLayout::itemFrame(const IndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= int(sections_.size()))
        return std::nullopt;
    const SectionGeometry& geometry = sections_[size_t(indexPath.section)];
    if (indexPath.item < 0 || indexPath.item >= geometry.count)
        return std::nullopt;
    return slotFrame(slotOfItem(indexPath.item, indexPath.section, geometry.itemsBefore), geometry);
}

std::optional<QRectF> MediaGridEdgeToEdgeLayout::headerFrame(int section) const
{
    if (!showsSectionHeaders_ || section < 0 || section >= int(sections_.size()))
        return std::nullopt;
    return QRectF(0, sections_[size_t(section)].top, lastLayoutWidth_, headerHeight_);
}

std::vector<MediaGridEdgeToEdgeLayout::IndexPath> MediaGridEdgeToEdgeLayout::indexPathsInRect(const QRectF& rect) const
{
    std::vector<IndexPath> result;
    const QRectF area = rect.normalized();
    if (area.isEmpty() || metrics_.rowHeight <= 0 || sections_.empty())
        return result;

    // The columns whose span meets the rectangle.
    int firstColumn = metrics_.columnCount;
    int lastColumn = -1;
    for (int column = 0; column < metrics_.columnCount; ++column) {
        const double left = metrics_.columnOrigin(column);
        if (left < area.right() && left + metrics_.columnWidth(column) > area.left()) {
            firstColumn = std::min(firstColumn, column);
            lastColumn = column;
        }
    }
    if (lastColumn < 0)
        return result;

    // Sections lie one below the other: skip those that end above.
    const double rowHeight = metrics_.rowHeight;
    const auto first = std::partition_point(sections_.begin(), sections_.end(), [&](const SectionGeometry& g) {
        return g.cellsTop + double(g.rows) * rowHeight <= area.top();
    });
    for (auto it = first; it != sections_.end() && it->cellsTop < area.bottom(); ++it) {
        const SectionGeometry& geometry = *it;
        if (geometry.rows == 0 || geometry.count == 0)
            continue;
        const int section = int(it - sections_.begin());
        const double fromTop = (area.top() - geometry.cellsTop) / rowHeight;
        int firstRow = fromTop <= 0 ? 0 : integerPart(std::floor(fromTop));
        while (firstRow < geometry.rows && geometry.cellsTop + (firstRow + 1.0) * rowHeight <= area.top())
            ++firstRow;
        const double toBottom = (area.bottom() - geometry.cellsTop) / rowHeight;
        const int lastRow = std::min(geometry.rows - 1, integerPart(std::ceil(toBottom)) - 1);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                if (const std::optional<int> item = itemInSlot(row * metrics_.columnCount + column, geometry, section))
                    result.push_back({section, *item});
            }
        }
    }
    return result;
}

std::optional<QRectF> MediaGridEdgeToEdgeLayout::pinnedHeaderFrame(int section, double visibleTop) const
{
    const std::optional<QRectF> unpinned = headerFrame(section);
    if (!unpinned)
        return std::nullopt;
    const SectionGeometry& geometry = sections_[size_t(section)];
    const double y =
        std::min(std::max(visibleTop, geometry.top), std::max(geometry.top, geometry.bottom - headerHeight_));
    return QRectF(0, y, unpinned->width(), unpinned->height());
}

std::vector<MediaGridEdgeToEdgeLayout::HeaderFrame> MediaGridEdgeToEdgeLayout::headersInRect(const QRectF& rect,
                                                                                             double visibleTop) const
{
    std::vector<HeaderFrame> result;
    if (!showsSectionHeaders_)
        return result;
    const QRectF area = rect.normalized();
    // A pinned header never leaves the span from its section's top to the
    // larger of its own bottom and the section's bottom.
    const auto first = std::partition_point(sections_.begin(), sections_.end(), [&](const SectionGeometry& g) {
        return std::max(g.top + headerHeight_, g.bottom) <= area.top();
    });
    for (auto it = first; it != sections_.end() && it->top < area.bottom(); ++it) {
        const int section = int(it - sections_.begin());
        const std::optional<QRectF> frame = pinnedHeaderFrame(section, visibleTop);
        if (frame && frame->intersects(area))
            result.push_back({section, *frame});
    }
    return result;
}

// ---- Width changes and anchors ----

bool MediaGridEdgeToEdgeLayout::shouldInvalidateForBoundsChange(const QRectF& newBounds) const
{
    if (showsSectionHeaders_)
        return true;
    return std::abs(newBounds.width() - lastLayoutWidth_) > 0.5;
}

std::optional<double> MediaGridEdgeToEdgeLayout::contentOffsetAdjustmentForWidth(
    double newWidth, const QRectF& visibleRect, const std::function<bool(const IndexPath&)>& isSelected) const
{
    if (!(std::abs(newWidth - lastLayoutWidth_) > 0.5))
        return std::nullopt;
    const std::optional<ScrollAnchor> anchor = captureScrollAnchor(visibleRect, isSelected);
    if (!anchor)
        return std::nullopt;
    const std::optional<double> predicted = predictedItemMinY(anchor->indexPath, newWidth);
    if (!predicted)
        return std::nullopt;
    return *predicted - anchor->minY;
}

std::optional<MediaGridEdgeToEdgeLayout::ScrollAnchor>
MediaGridEdgeToEdgeLayout::captureScrollAnchor(const QRectF& visibleRect,
                                               const std::function<bool(const IndexPath&)>& isSelected) const
{
    std::vector<IndexPath> candidates = indexPathsInRect(visibleRect);
    if (candidates.empty())
        return std::nullopt;
    if (isSelected && std::any_of(candidates.begin(), candidates.end(), isSelected))
        std::erase_if(candidates, [&isSelected](const IndexPath& path) { return !isSelected(path); });

    std::optional<ScrollAnchor> anchor;
    double anchorMinX = 0;
    for (const IndexPath& path : candidates) {
        const QRectF frame = *itemFrame(path);
        if (!anchor || frame.top() < anchor->minY || (frame.top() == anchor->minY && frame.left() < anchorMinX)) {
            anchor = ScrollAnchor{path, frame.top()};
            anchorMinX = frame.left();
        }
    }
    return anchor;
}

std::optional<double> MediaGridEdgeToEdgeLayout::predictedItemMinY(const IndexPath& indexPath, double width) const
{
    const int sectionCount = int(sectionItemCounts_.size());
    if (!std::isfinite(width) || width <= 0 || indexPath.section < 0 || indexPath.section >= sectionCount)
        return std::nullopt;
    const Metrics metrics = Metrics::make(width, minimumCellWidth_);
    double sum = 0;
    int itemsBefore = 0;
    for (int section = 0; section < sectionCount; ++section) {
        const int count = sectionItemCounts_[size_t(section)];
        if (showsSectionHeaders_)
            sum += headerHeight_;
        if (section == indexPath.section) {
            if (indexPath.item < 0 || indexPath.item >= count)
                return std::nullopt;
            const int slot = slotOfItem(indexPath.item, section, itemsBefore);
            return double(slot / metrics.columnCount) * metrics.rowHeight + integerPart(sum);
        }
        int rows = rowCount(slotCount(section, count, itemsBefore), metrics.columnCount);
        if (count > 0)
            rows = std::max(rows, slotOfItem(count - 1, section, itemsBefore) / metrics.columnCount + 1);
        sum += double(rows) * metrics.rowHeight;
        if (showsSectionHeaders_ && section != sectionCount - 1)
            sum += sectionSpacing_;
        itemsBefore += count;
    }
    return std::nullopt;
}

// ---- Drops ----

std::optional<MediaGridEdgeToEdgeLayout::InsertionTarget>
MediaGridEdgeToEdgeLayout::insertionTarget(const QPointF& point, int totalItemCount) const
{
    if (totalItemCount <= 0 || sections_.empty() || metrics_.baseWidth <= 0 || metrics_.rowHeight <= 0)
        return std::nullopt;
    std::optional<int> lastNonEmpty;
    for (int section = 0; section < int(sections_.size()); ++section) {
        const SectionGeometry& geometry = sections_[size_t(section)];
        if (geometry.count == 0)
            continue;
        lastNonEmpty = section;
        const QRectF firstCell = *itemFrame({section, 0});
        const QRectF lastCell = *itemFrame({section, geometry.count - 1});
        if (firstCell.top() > point.y())
            return InsertionTarget{section, 0, geometry.itemsBefore};
        if (lastCell.bottom() >= point.y()) {
            const int row = std::max(0, integerPart(point.y() - firstCell.top()) / metrics_.rowHeight);
            const int column = std::clamp(integerPart(point.x() + metrics_.baseWidth * 0.5) / metrics_.baseWidth, 0,
                                          metrics_.columnCount);
            const int slot = int(std::min<qint64>(geometry.count, qint64(row) * metrics_.columnCount + column));
            return InsertionTarget{section, slot, geometry.itemsBefore + slot};
        }
    }
    if (!lastNonEmpty)
        return std::nullopt;
    return InsertionTarget{*lastNonEmpty, sections_[size_t(*lastNonEmpty)].count, totalItemCount};
}

std::optional<QRectF> MediaGridEdgeToEdgeLayout::dropIndicatorFrame() const
{
    if (!dropIndicator_ || sections_.empty() || metrics_.rowHeight <= 0)
        return std::nullopt;
    const int section = dropIndicator_->section;
    if (section < 0 || section >= int(sections_.size()) || sections_[size_t(section)].count == 0)
        return std::nullopt;
    const SectionGeometry& geometry = sections_[size_t(section)];
    const int slot = int(std::min<qint64>(
        geometry.count, std::max<qint64>(0, qint64(dropIndicator_->globalIndex) - geometry.itemsBefore)));
    const QRectF firstCell = *itemFrame({section, 0});
    const double x = std::max(0, metrics_.columnOrigin(slot % metrics_.columnCount) - 1);
    const double y = double(slot / metrics_.columnCount) * metrics_.rowHeight + firstCell.top();
    return QRectF(x, y, dropIndicatorWidth, metrics_.rowHeight);
}

} // namespace vantrel
