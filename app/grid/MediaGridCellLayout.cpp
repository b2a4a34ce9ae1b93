#include "app/grid/MediaGridCellLayout.h"

#include "app/common/InterfaceFont.h"
#include "app/grid/MediaGridCellItem.h"
#include "app/grid/MediaGridControls.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

constexpr double cellBarInset = 4;
constexpr double cellBarSpacing = 4;
constexpr double starRatingWidth = 70;

QRectF centredSquare(double x, double centreY, double side)
{
    return QRectF(x, centreY - side / 2, side, side);
}

} // namespace

QFont MediaGridCellLayout::labelFont()
{
    return interfaceFont(11);
}

QFont MediaGridCellLayout::extensionFont()
{
    QFont font = labelFont();
    font.setWeight(QFont::Medium);
    return font;
}

QFont MediaGridCellLayout::badgeFont()
{
    return interfaceFont(9, QFont::DemiBold);
}

double MediaGridCellLayout::barHeight()
{
    return std::max(std::ceil(QFontMetricsF(labelFont()).height()), 14.0);
}

QRectF MediaGridCellLayout::starRect(const QRectF& starRating, int star)
{
    return MediaGridStarRatingView::starHitRect(starRating, star);
}

MediaGridCellLayout MediaGridCellLayout::make(const MediaGridCellItem& cell)
{
    MediaGridCellLayout layout;
    layout.bounds = cell.bounds();
    const QRectF stack = layout.bounds.adjusted(0, 4, 0, -4);
    const double bar = barHeight();
    const bool spaced = !cell.isZenMode() && cell.showsMetadataOverlays();
    double top = stack.top();
    double bottom = stack.bottom();
    if (!cell.isHeaderHidden()) {
        layout.header = QRectF(stack.left(), top, stack.width(), bar);
        top += bar + (spaced ? 4 : 0);
    }
    if (!cell.isFooterHidden()) {
        layout.footer = QRectF(stack.left(), bottom - bar, stack.width(), bar);
        bottom -= bar + (spaced ? 4 : 0);
    }
    layout.thumbnail = QRectF(stack.left() + 6, top, std::max(0.0, stack.width() - 12), std::max(0.0, bottom - top));

    if (layout.header) {
        const QRectF header = *layout.header;
        const double centreY = header.center().y();
        double x = header.left() + cellBarInset;
        double right = header.right() - cellBarInset;
        if (cell.showsVideoIcon()) {
            layout.videoIcon = centredSquare(x, centreY, 9);
            x += 9 + cellBarSpacing;
        }
        const double extensionWidth = std::ceil(QFontMetricsF(extensionFont()).horizontalAdvance(cell.extensionText()));
        layout.extensionLabel = QRectF(x, header.top(), extensionWidth, header.height());
        x += extensionWidth + cellBarSpacing;
        if (cell.finderLabel() != kestrum::FinderLabel::none) {
            layout.finderTag = centredSquare(x, centreY, 11);
            x += 11 + cellBarSpacing;
        }
        if (cell.showsLockButton()) {
            layout.lockButton = centredSquare(x, centreY, 13);
            x += 13 + cellBarSpacing;
        }
        if (!cell.stackBadgeText().isEmpty()) {
            MediaGridStackBadgeControl badge;
            badge.text = cell.stackBadgeText();
            const QSizeF size = badge.sizeHint();
            const double width = size.width();
            const double height = std::min(header.height(), size.height());
            layout.stackBadge = QRectF(right - width, centreY - height / 2, width, height);
            right -= width + cellBarSpacing;
        }
        layout.nameLabel = QRectF(x, header.top(), std::max(0.0, right - x), header.height());
    }

    if (layout.footer) {
        const QRectF footer = *layout.footer;
        const double centreY = footer.center().y();
        const MediaGridCellItem::ControlVisibility& visible = cell.controlVisibility();
        const QRectF colorBadge = centredSquare(footer.left() + 4, centreY, 12);
        if (visible.colorBadge)
            layout.colorBadge = colorBadge;
        if (visible.favorite)
            layout.favoriteButton =
                centredSquare(visible.favoriteAtLeadingEdge ? footer.left() + 4 : colorBadge.right() + 4, centreY, 14);
        if (visible.starRating)
            layout.starRating =
                QRectF(footer.center().x() - starRatingWidth / 2, footer.top(), starRatingWidth, footer.height());
        const QRectF reject = centredSquare(footer.right() - 4 - 14, centreY, 14);
        if (visible.reject)
            layout.rejectButton = reject;
        if (visible.flag)
            layout.flagButton = centredSquare(
                visible.flagAtTrailingEdge ? footer.right() - 4 - 14 : reject.left() - 4 - 14, centreY, 14);
    }
    return layout;
}

} // namespace vantrel
