#include "app/browser/SourceDropHighlight.h"

#include <QPainter>

namespace vantrel {

SourceDropHighlight::SourceDropHighlight(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sourceDropHighlight"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

void SourceDropHighlight::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor accent = palette().color(QPalette::Highlight);
    accent.setAlphaF(0.8);
    QPen pen(accent, lineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF outline = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.drawRoundedRect(outline, cornerRadius, cornerRadius);
}

} // namespace vantrel
