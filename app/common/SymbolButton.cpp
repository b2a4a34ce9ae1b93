#include "app/common/SymbolButton.h"

#include "app/common/SymbolIcon.h"
#include "app/common/ThemeColor.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace vantrel {

SymbolButton::SymbolButton(const QString& symbol, QWidget* parent) : QToolButton(parent), symbol_(symbol)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void SymbolButton::setCircleShown(bool shown)
{
    if (circleShown_ == shown)
        return;
    circleShown_ = shown;
    update();
}

bool SymbolButton::showsCircle() const
{
    return circleShown_ || isPointerInside_;
}

QColor SymbolButton::symbolColor() const
{
    QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    color.setAlphaF(0.68f);
    return color;
}

bool SymbolButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        isPointerInside_ = true;
        update();
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        isPointerInside_ = false;
        update();
        break;
    default:
        break;
    }
    return QToolButton::event(event);
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    QRectF square(0, 0, side, side);
    square.moveCenter(QRectF(rect()).center());
    if (showsCircle() || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(themeColor(u"Theme/ChromeHover", palette()));
        painter.drawEllipse(square);
    }
    paintTintedSymbol(painter, symbol_, square, symbolColor());
}

} // namespace vantrel
