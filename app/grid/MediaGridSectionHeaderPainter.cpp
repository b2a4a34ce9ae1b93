#include "app/grid/MediaGridSectionHeaderPainter.h"

#include "app/common/SymbolIcon.h"
#include "app/grid/MediaGridSectionHeader.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vantrel {

namespace {

using Header = MediaGridSectionHeader;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

// A theme symbol drawn in one colour, centred in `button` at `side`
// pixels; nothing when the theme lacks it.
void drawSymbol(QPainter& painter, const QString& symbol, const QRectF& button, double side, const QColor& tint)
{
    QRectF target(0, 0, side, side);
    target.moveCenter(button.center());
    paintTintedSymbol(painter, symbol, target, tint);
}

} // namespace

void MediaGridSectionHeaderPainter::paint(QPainter& painter, const MediaGridSectionHeader& header,
                                          const QPalette& palette)
{
    const QRectF bounds = header.bounds();
    if (bounds.isEmpty())
        return;
    const Header::Layout layout = Header::Layout::make(header);
    const QColor label = palette.color(QPalette::WindowText);
    const QColor secondary = withAlpha(label, 0.55);

    painter.save();
    painter.setClipRect(bounds);
    painter.fillRect(bounds, withAlpha(palette.color(QPalette::Window), 0.95));

    // Symbol sizes follow the buttons' point sizes: 10 for the disclosure,
    // 11 for select-all, 12 for the section jumps.
    drawSymbol(painter, header.symbol(Header::Control::disclosureButton), layout.disclosureButton, 12, secondary);
    drawSymbol(painter, header.symbol(Header::Control::selectAllButton), layout.selectAllButton, 14, secondary);
    for (const auto& [control, rect] : {std::pair{Header::Control::previousButton, layout.previousButton},
                                        std::pair{Header::Control::nextButton, layout.nextButton}}) {
        drawSymbol(painter, header.symbol(control), rect, 15, withAlpha(secondary, header.alpha(control)));
    }

    if (!layout.titleLabel.isEmpty()) {
        const QFont font = Header::titleFont();
        painter.setFont(font);
        painter.setPen(label);
        const QString elided =
            QFontMetricsF(font).elidedText(header.title(), Qt::ElideRight, layout.titleLabel.width());
        painter.drawText(layout.titleLabel, Qt::AlignLeft | Qt::AlignVCenter, elided);
    }
    if (!layout.subtitleLabel.isEmpty()) {
        painter.save();
        painter.setClipRect(layout.subtitleLabel, Qt::IntersectClip);
        painter.setFont(Header::subtitleFont());
        painter.setPen(secondary);
        painter.drawText(layout.subtitleLabel, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, header.subtitle());
        painter.restore();
    }

    painter.fillRect(layout.separator, withAlpha(label, 0.1));
    painter.restore();
}

} // namespace vantrel
