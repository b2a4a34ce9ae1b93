#include "app/grid/MediaGridCellPainter.h"

#include "app/common/InterfaceFont.h"
#include "app/common/SymbolIcon.h"
#include "app/grid/CropPreviewOverlay.h"
#include "app/grid/MediaGridCellItem.h"
#include "app/grid/MediaGridCellLayout.h"
#include "app/grid/MediaGridControls.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace vantrel {

namespace {

const QColor systemRed(0xFF, 0x3B, 0x30);
const QColor systemOrange(0xFF, 0x95, 0x00);
const QColor systemYellow(0xFF, 0xCC, 0x00);
const QColor systemGreen(0x34, 0xC7, 0x59);
const QColor systemBlue(0x00, 0x7A, 0xFF);
const QColor systemPurple(0xAF, 0x52, 0xDE);
const QColor systemGray(0x8E, 0x8E, 0x93);

QColor secondaryLabelColor(const QPalette& palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.55f);
    return color;
}

void drawTextBadge(QPainter& painter, const QRectF& rect, const QString& text, const QColor& background,
                   const QFont& font)
{
    QPainterPath rounded;
    rounded.addRoundedRect(rect, std::min(rect.height() / 2, 7.0), std::min(rect.height() / 2, 7.0));
    painter.fillPath(rounded, background);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter, text);
}

void paintThumbnail(QPainter& painter, const MediaGridCellItem& cell, const QRectF& area, const QPalette& palette)
{
    const QImage& image = cell.shownThumbnail();
    if (!image.isNull()) {
        // The image keeps its proportions inside the area: scaled up or
        // down to fit it, or only down when it must not grow.
        const QSizeF imageSize = image.deviceIndependentSize();
        QRectF box = area;
        if (!cell.thumbnailScalesUp()) {
            box.setSize(imageSize.boundedTo(area.size()));
            box.moveCenter(area.center());
        }
        if (const std::optional<QRectF> fitted = aspectFitRect(imageSize, box)) {
            const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
            painter.save();
            painter.setOpacity(painter.opacity() * cell.thumbnailAlpha());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(*fitted, cell.scaledThumbnail(fitted->size(), ratio));
            painter.restore();
            if (const CropPreviewOverlay* overlay = cell.cropPreviewOverlay())
                overlay->paint(painter, *fitted, imageSize);
        }
    } else if (cell.showsThumbnailFailure()) {
        QColor tertiary = palette.color(QPalette::WindowText);
        tertiary.setAlphaF(0.3f);
        const double side = std::min({48.0, area.width(), area.height()});
        QRectF symbol(0, 0, side, side);
        symbol.moveCenter(area.center());
        paintTintedSymbol(painter, u"exclamationmark.triangle", symbol, tertiary);
    }
    if (cell.isLoadingIndicatorVisible()) {
        QRectF spinner(0, 0, 16, 16);
        spinner.moveCenter(area.center());
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(secondaryLabelColor(palette), 2));
        painter.drawArc(spinner, 90 * 16, -270 * 16);
        painter.restore();
    }
}

void paintHeader(QPainter& painter, const MediaGridCellItem& cell, const MediaGridCellLayout& layout,
                 const QPalette& palette)
{
    const QColor secondary = secondaryLabelColor(palette);
    if (layout.videoIcon)
        paintTintedSymbol(painter, u"play.fill", *layout.videoIcon, secondary);
    if (layout.extensionLabel) {
        painter.setFont(MediaGridCellLayout::extensionFont());
        painter.setPen(secondary);
        painter.drawText(*layout.extensionLabel, Qt::AlignLeft | Qt::AlignVCenter, cell.extensionText());
    }
    if (layout.finderTag)
        paintTintedSymbol(painter, u"tag.fill", *layout.finderTag,
                          MediaGridCellPainter::finderLabelColor(cell.finderLabel()));
    if (layout.lockButton)
        paintTintedSymbol(painter, u"lock.fill", *layout.lockButton, secondary);
    if (layout.nameLabel && !cell.isRenaming()) {
        const QFont font = MediaGridCellLayout::labelFont();
        painter.setFont(font);
        painter.setPen(palette.color(QPalette::WindowText));
        const QString elided =
            QFontMetricsF(font).elidedText(cell.nameText(), Qt::ElideLeft, layout.nameLabel->width());
        painter.drawText(*layout.nameLabel, Qt::AlignRight | Qt::AlignVCenter, elided);
    }
    if (layout.stackBadge) {
        MediaGridStackBadgeControl badge;
        badge.text = cell.stackBadgeText();
        badge.paint(painter, *layout.stackBadge, palette);
    }
}

void paintFooter(QPainter& painter, const MediaGridCellItem& cell, const MediaGridCellLayout& layout,
                 const QPalette& palette)
{
    painter.save();
    painter.setOpacity(painter.opacity() * cell.footerAlpha());
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor secondary = secondaryLabelColor(palette);
    if (layout.colorBadge) {
        MediaGridColorLabelBadgeControl badge;
        badge.colorLabel = cell.colorBadgeLabel();
        badge.paint(painter, *layout.colorBadge, palette);
    }
    if (layout.favoriteButton) {
        const bool on = cell.displayedFavoriteState().value_or(false);
        paintTintedSymbol(painter, on ? u"heart.fill" : u"heart", *layout.favoriteButton, on ? systemRed : secondary);
    }
    if (layout.flagButton) {
        const bool on = cell.displayedFlagState().value_or(false);
        paintTintedSymbol(painter, on ? u"flag.fill" : u"flag", *layout.flagButton, on ? systemOrange : secondary);
    }
    if (layout.rejectButton) {
        const bool on = cell.displayedRejectState().value_or(false);
        paintTintedSymbol(painter, u"xmark", *layout.rejectButton, on ? systemRed : secondary);
    }
    if (layout.starRating) {
        MediaGridStarRatingView stars;
        stars.setRating(int(cell.starRating()));
        stars.paint(painter, *layout.starRating);
    }
    painter.restore();
}

void paintSupplementalOverlays(QPainter& painter, const MediaGridCellItem& cell, const QRectF& thumbnail)
{
    const auto& overlays = cell.supplementalOverlays();
    if (!overlays)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (const std::optional<QRectF> number = cell.imageNumberRect())
        overlays->imageNumberLabel.paint(painter, number->topLeft());
    const QFont badgeFont = MediaGridCellLayout::badgeFont();
    const QFontMetricsF badgeMetrics(badgeFont);
    auto badgeSize = [&badgeMetrics](const QString& text) {
        return QSizeF(std::ceil(badgeMetrics.horizontalAdvance(text)) + 10, 14);
    };
    const QColor groupBadge = QColor::fromRgbF(0.38f, 0.38f, 0.38f, 0.9f);
    if (!overlays->groupCountText.isEmpty()) {
        const QSizeF size = badgeSize(overlays->groupCountText);
        drawTextBadge(painter, QRectF(QPointF(thumbnail.right() - 2 - size.width(), thumbnail.top() + 2), size),
                      overlays->groupCountText, groupBadge, badgeFont);
    }
    if (!overlays->groupOrdinalText.isEmpty()) {
        const QSizeF size = badgeSize(overlays->groupOrdinalText);
        drawTextBadge(painter, QRectF(QPointF(thumbnail.left() + 2, thumbnail.bottom() - 2 - size.height()), size),
                      overlays->groupOrdinalText, groupBadge, badgeFont);
    }
    if (!overlays->comparisonPaneText.isEmpty()) {
        QFont font = interfaceFont(overlays->comparisonPaneFontSize, QFont::Bold);
        painter.setFont(font);
        painter.setPen(QColor(0, 0, 0, 230));
        painter.drawText(thumbnail.translated(0, 1), Qt::AlignCenter, overlays->comparisonPaneText);
        painter.setPen(Qt::white);
        painter.drawText(thumbnail, Qt::AlignCenter, overlays->comparisonPaneText);
    }
    if (overlays->binBadge) {
        const QString slot = QString::number(overlays->binBadge->slot);
        const QFont font = interfaceFont(10, QFont::Bold);
        const double width = 4 + 11 + 3 + std::ceil(QFontMetricsF(font).horizontalAdvance(slot)) + 4;
        const QRectF badge(thumbnail.right() - 2 - width, thumbnail.bottom() - 2 - 15, width, 15);
        QPainterPath rounded;
        rounded.addRoundedRect(badge, 4, 4);
        QColor orange = systemOrange;
        orange.setAlphaF(0.95f);
        painter.fillPath(rounded, orange);
        paintTintedSymbol(painter, u"shippingbox.fill", QRectF(badge.left() + 4, badge.top() + 2, 11, 11), Qt::white);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge.adjusted(4 + 11 + 3, 0, -4, 0), Qt::AlignCenter, slot);
    }
    if (overlays->operationFailureMessage) {
        const QRectF icon(thumbnail.center().x() - 9, thumbnail.top() + 4, 18, 18);
        paintTintedSymbol(painter, u"exclamationmark.triangle.fill", icon, systemRed);
    }
    if (overlays->showsCullStateIndicator) {
        const QRectF square(thumbnail.left() + 2, thumbnail.top() + 2, 10, 10);
        QPainterPath rounded;
        rounded.addRoundedRect(square.adjusted(1, 1, -1, -1), 5, 5);
        if (overlays->cullStateIndicatorIsCompleted) {
            QPainterPath full;
            full.addRoundedRect(square, 5, 5);
            painter.fillPath(full, systemGreen);
        } else {
            painter.strokePath(rounded, QPen(systemGreen, 2));
        }
    }
    painter.restore();
}

void paintStackFrame(QPainter& painter, const MediaGridCellItem& cell)
{
    const auto& item = cell.presentation();
    const QRectF bounds = cell.bounds();
    if (!cell.showsMetadataOverlays() || !item || !item->isInExpandedStack || item->stackCount < 2 ||
        bounds.width() <= 0 || bounds.height() <= 0)
        return;
    QColor stroke = cell.stateColors().stackBackground;
    stroke.setAlphaF(std::max(stroke.alphaF(), 0.6f));
    painter.save();
    painter.setPen(QPen(stroke, 2));
    painter.drawLine(QLineF(bounds.left(), bounds.top() + 1, bounds.right(), bounds.top() + 1));
    painter.drawLine(QLineF(bounds.left(), bounds.bottom() - 1, bounds.right(), bounds.bottom() - 1));
    if (item->stackPosition == 0)
        painter.drawLine(QLineF(bounds.left() + 1, bounds.top(), bounds.left() + 1, bounds.bottom()));
    if (item->stackPosition == item->stackCount - 1)
        painter.drawLine(QLineF(bounds.right() - 1, bounds.top(), bounds.right() - 1, bounds.bottom()));
    painter.restore();
}

// The frame joining an item's separately shown files, and the divider
// towards the next one.
void paintRepresentationFrame(QPainter& painter, const MediaGridCellItem& cell, const QPalette& palette)
{
    const auto& frame = cell.representationFrame();
    if (!frame)
        return;
    painter.save();
    if (frame->divider)
        painter.fillRect(*frame->divider, palette.color(QPalette::Mid));
    painter.setOpacity(painter.opacity() * 0.6);
    painter.setPen(QPen(secondaryLabelColor(palette), 1, Qt::SolidLine, Qt::FlatCap));
    for (const QLineF& edge : frame->edges)
        painter.drawLine(edge);
    painter.restore();
}

} // namespace

QColor MediaGridCellPainter::colorLabelColor(kestrum::ColorLabel label)
{
    return MediaGridColorLabelBadgeControl::color(label);
}

QColor MediaGridCellPainter::finderLabelColor(kestrum::FinderLabel label)
{
    switch (label) {
    case kestrum::FinderLabel::gray:
        return systemGray;
    case kestrum::FinderLabel::green:
        return systemGreen;
    case kestrum::FinderLabel::purple:
        return systemPurple;
    case kestrum::FinderLabel::blue:
        return systemBlue;
    case kestrum::FinderLabel::yellow:
        return systemYellow;
    case kestrum::FinderLabel::red:
        return systemRed;
    case kestrum::FinderLabel::orange:
        return systemOrange;
    case kestrum::FinderLabel::none:
        break;
    }
    return Qt::transparent;
}

void MediaGridCellPainter::paint(QPainter& painter, const MediaGridCellItem& cell, const QPalette& palette)
{
    const MediaGridCellLayout layout = MediaGridCellLayout::make(cell);
    const QRectF bounds = cell.bounds();
    painter.save();
    painter.setOpacity(cell.cellAlpha());
    if (cell.backgroundColor().isValid() && cell.backgroundColor().alpha() > 0)
        painter.fillRect(bounds, cell.backgroundColor());
    if (cell.borderWidth() > 0) {
        painter.setPen(QPen(palette.color(QPalette::Mid), cell.borderWidth()));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    paintStackFrame(painter, cell);
    if (layout.header)
        paintHeader(painter, cell, layout, palette);
    paintThumbnail(painter, cell, layout.thumbnail, palette);
    paintSupplementalOverlays(painter, cell, layout.thumbnail);
    if (layout.footer)
        paintFooter(painter, cell, layout, palette);
    paintRepresentationFrame(painter, cell, palette);
    if (cell.dropHighlight() != MediaGridCellItem::DropHighlight::none) {
        const bool stack = cell.dropHighlight() == MediaGridCellItem::DropHighlight::stack;
        if (stack) {
            QColor fill = systemGreen;
            fill.setAlphaF(0.08f);
            painter.fillRect(bounds, fill);
        }
        painter.setPen(QPen(stack ? systemGreen : palette.color(QPalette::Highlight), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(bounds.adjusted(1.5, 1.5, -1.5, -1.5));
    }
    painter.restore();
}

} // namespace vantrel
