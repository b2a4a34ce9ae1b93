#include "app/tabs/TabReorderDropZone.h"

#include "app/tabs/TabReorderPayload.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

namespace vantrel {

TabReorderDropZone::TabReorderDropZone(int insertionIndex, QWidget* parent)
    : QWidget(parent), insertionIndex_(insertionIndex)
{
    setAcceptDrops(true);
    setFixedWidth(collapsedWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void TabReorderDropZone::setTargeted(bool targeted)
{
    if (targeted == isTargeted_)
        return;
    isTargeted_ = targeted;
    setFixedWidth(targeted ? expandedWidth : collapsedWidth);
    update();
}

void TabReorderDropZone::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasFormat(TabReorderPayload::mimeType)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit targetedChanged(true);
}

void TabReorderDropZone::dragLeaveEvent(QDragLeaveEvent* event)
{
    QWidget::dragLeaveEvent(event);
    emit targetedChanged(false);
}

void TabReorderDropZone::dropEvent(QDropEvent* event)
{
    const std::optional<TabReorderPayload> payload = TabReorderPayload::fromMimeData(event->mimeData());
    emit targetedChanged(false);
    if (!payload) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit tabDropped(payload->tabID, insertionIndex_);
}

void TabReorderDropZone::paintEvent(QPaintEvent*)
{
    if (!isTargeted_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(3, 2, -3, 0);
    QPainterPath shape;
    const double radius = 6;
    shape.moveTo(area.bottomLeft());
    shape.lineTo(area.left(), area.top() + radius);
    shape.quadTo(area.topLeft(), QPointF(area.left() + radius, area.top()));
    shape.lineTo(area.right() - radius, area.top());
    shape.quadTo(area.topRight(), QPointF(area.right(), area.top() + radius));
    shape.lineTo(area.bottomRight());
    shape.closeSubpath();
    QColor accent = palette().color(QPalette::Highlight);
    QColor fill = accent;
    fill.setAlphaF(0.12f);
    painter.fillPath(shape, fill);
    accent.setAlphaF(0.6f);
    painter.setPen(QPen(accent, 1.5));
    painter.drawPath(shape);
}

} // namespace vantrel
