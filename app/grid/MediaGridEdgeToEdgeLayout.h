#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <compare>
#include <functional>
#include <optional>
#include <vector>

namespace vantrel {

// The geometry of the thumbnail grid, without widgets: the items of each
// section tiled edge to edge (no spacing) in as many columns as the width
// allows, an optional full-width header above each section that stays
// pinned at the top of the visible area while its section scrolls, an
// optional gap of empty slots where dragged items would land, and the thin
// drop-indicator bar. The host gives it the width and the sections' item
// counts (prepare) and asks it for rectangles; every answer is computed by
// row arithmetic from a few numbers per section, so a query costs the same
// for ten items as for a hundred thousand. Changing a setting lays the grid
// out again at once with the last width and counts. GUI thread only.
class MediaGridEdgeToEdgeLayout {
public:
    struct IndexPath {
        int section = 0;
        int item = 0;
        friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
    };

    // The columns and rows derived from a width: the columns tile the
    // integer part of the width exactly, the first `remainder` columns one
    // point wider than the rest; a row is as tall as the first column is
    // wide.
    struct Metrics {
        int columnCount = 1;
        int wholeWidth = 0;
        int baseWidth = 0;
        int remainder = 0;
        int rowHeight = 0;

        int columnWidth(int column) const { return column < remainder ? baseWidth + 1 : baseWidth; }
        int columnOrigin(int column) const { return column * baseWidth + (column < remainder ? column : remainder); }
        // At least one column, however narrow the width.
        static Metrics make(double width, double minimumCellWidth);
    };

    // Where a drop at a point would insert: the section, the slot within it
    // and the index counted over all sections.
    struct InsertionTarget {
        int section = 0;
        int itemSlot = 0;
        int globalIndex = 0;
        friend bool operator==(const InsertionTarget&, const InsertionTarget&) = default;
    };

    // The item the user is looking at and the top of its frame.
    struct ScrollAnchor {
        IndexPath indexPath;
        double minY = 0;
        friend bool operator==(const ScrollAnchor&, const ScrollAnchor&) = default;
    };

    // A header at the place it is drawn.
    struct HeaderFrame {
        int section = 0;
        QRectF frame;
        friend bool operator==(const HeaderFrame&, const HeaderFrame&) = default;
    };

    static constexpr double defaultMinimumCellWidth = 160;
    static constexpr double defaultHeaderHeight = 32;
    static constexpr double defaultSectionSpacing = 48;
    static constexpr double dropIndicatorWidth = 2;

    // ---- Layout pass ----
    // Lays the sections out for a width. A width that is not positive
    // leaves no cells or headers but keeps the last content size and width.
    void prepare(double width, std::vector<int> sectionItemCounts);
    QSizeF contentSize() const { return contentSize_; }
    double lastLayoutWidth() const { return lastLayoutWidth_; }
    // The metrics of the last layout (one column before the first).
    const Metrics& metrics() const { return metrics_; }
    int numberOfSections() const { return int(sections_.size()); }
    int numberOfItems(int section) const;

    // ---- Settings ----
    double minimumCellWidth() const { return minimumCellWidth_; }
    // Changes the cell size, kept within the grid's thumbnail sizes. The
    // answer: whether anything changed, and by how much the host should
    // move its vertical scroll offset so that the anchor item (see
    // captureScrollAnchor) stays where it is on screen.
    struct CellWidthChange {
        bool changed = false;
        std::optional<double> contentOffsetAdjustment;
    };
    CellWidthChange setMinimumCellWidth(double width, const QRectF& visibleRect,
                                        const std::function<bool(const IndexPath&)>& isSelected = {});

    double headerHeight() const { return headerHeight_; }
    void setHeaderHeight(double height);
    double sectionSpacing() const { return sectionSpacing_; }
    void setSectionSpacing(double spacing);
    bool showsSectionHeaders() const { return showsSectionHeaders_; }
    void setShowsSectionHeaders(bool shows);

    // The insertion gap: `slotCount` empty slots before the item with the
    // global index `globalIndex`, in `section` only. Cleared by nullopt.
    struct InsertionGap {
        int globalIndex = 0;
        int section = 0;
        int slotCount = 0;
        friend bool operator==(const InsertionGap&, const InsertionGap&) = default;
    };
    const std::optional<InsertionGap>& insertionGap() const { return insertionGap_; }
    void setInsertionGap(std::optional<InsertionGap> gap);

    // The drop indicator stands before the item with this global index in
    // this section. Cleared by nullopt; changes no cell.
    struct DropIndicator {
        int globalIndex = 0;
        int section = 0;
        friend bool operator==(const DropIndicator&, const DropIndicator&) = default;
    };
    const std::optional<DropIndicator>& dropIndicator() const { return dropIndicator_; }
    void setDropIndicator(std::optional<DropIndicator> indicator) { dropIndicator_ = indicator; }

    // ---- Lookups ----
    std::optional<QRectF> itemFrame(const IndexPath& indexPath) const;
    // The header's own place at the top of its section, never pinned; none
    // while headers are off.
    std::optional<QRectF> headerFrame(int section) const;
    // The items whose frames intersect the rectangle, in display order.
    std::vector<IndexPath> indexPathsInRect(const QRectF& rect) const;
    // The headers that intersect the rectangle where they are drawn when
    // the visible area starts at `visibleTop`: a header sticks to the top of
    // the visible area while its section is visible and is pushed up by the
    // end of its section, never above the section's top.
    std::vector<HeaderFrame> headersInRect(const QRectF& rect, double visibleTop) const;
    std::optional<QRectF> pinnedHeaderFrame(int section, double visibleTop) const;

    // ---- Width changes and anchors ----
    // Whether a change of the visible bounds needs a new layout: always
    // while headers are shown (they follow the scroll), otherwise when the
    // width differs from the last layout's by more than half a point.
    bool shouldInvalidateForBoundsChange(const QRectF& newBounds) const;
    // For a new width: how far to move the vertical scroll offset so that
    // the anchor item keeps its place on screen; none when the width
    // changes by half a point or less, or there is no anchor.
    std::optional<double>
    contentOffsetAdjustmentForWidth(double newWidth, const QRectF& visibleRect,
                                    const std::function<bool(const IndexPath&)>& isSelected = {}) const;
    // The topmost (then leftmost) item visible in the rectangle, among the
    // selected ones when any of them is visible.
    std::optional<ScrollAnchor> captureScrollAnchor(const QRectF& visibleRect,
                                                    const std::function<bool(const IndexPath&)>& isSelected = {}) const;
    // Where the item's frame would start in a layout of that width, with
    // the current settings and counts.
    std::optional<double> predictedItemMinY(const IndexPath& indexPath, double width) const;

    // ---- Drops ----
    // The insertion slot under a point; `totalItemCount` is the number of
    // items over all sections.
    std::optional<InsertionTarget> insertionTarget(const QPointF& point, int totalItemCount) const;
    // A two-point bar straddling the left edge of the indicator's slot.
    std::optional<QRectF> dropIndicatorFrame() const;

private:
    struct SectionGeometry {
        double top = 0;      // before the header
        double itemsTop = 0; // below the header
        double bottom = 0;   // below the last row of slots
        int cellsTop = 0;    // the integer part of itemsTop
        int count = 0;
        int itemsBefore = 0;
        int rows = 0;         // rows of slots
        int occupiedRows = 0; // rows that hold cells
    };

    int slotOfItem(int item, int section, int itemsBefore) const;
    int slotCount(int section, int count, int itemsBefore) const;
    // The item in a slot, or none for an empty slot.
    std::optional<int> itemInSlot(int slot, const SectionGeometry& geometry, int section) const;
    int rowCount(int slotTotal, int columnCount) const;
    QRectF slotFrame(int slot, const SectionGeometry& geometry) const;
    void relayout();

    double minimumCellWidth_ = defaultMinimumCellWidth;
    double headerHeight_ = defaultHeaderHeight;
    double sectionSpacing_ = defaultSectionSpacing;
    bool showsSectionHeaders_ = false;
    std::optional<InsertionGap> insertionGap_;
    std::optional<DropIndicator> dropIndicator_;

    double requestedWidth_ = 0;
    std::vector<int> sectionItemCounts_;
    std::vector<SectionGeometry> sections_;
    Metrics metrics_;
    QSizeF contentSize_;
    double lastLayoutWidth_ = 0;
};

} // namespace vantrel
