#include "app/grid/GridLoupeWidget.h"

#include "app/grid/CropDisplayGeometry.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <cmath>

namespace vantrel {

GridLoupeWidget::GridLoupeWidget(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

void GridLoupeWidget::render(const RenderState& state)
{
    const int side = std::max(1, int(std::lround(state.diameter)));
    const double d = side;
    image_ = state.image;
    imageSquare_ = QRectF((d - zoomLevel * d) / 2 + state.imageOffset.width(),
                          (d - zoomLevel * d) / 2 + state.imageOffset.height(), zoomLevel * d, zoomLevel * d);
    // Centred on the pointer (halves round towards the bottom right).
    const QRect frame(
        QPoint(int(std::floor(state.center.x() - d / 2 + 0.5)), int(std::floor(state.center.y() - d / 2 + 0.5))),
        QSize(side, side));
    if (geometry() != frame)
        setGeometry(frame);
    setMask(QRegion(0, 0, side, side, QRegion::Ellipse));
    update();
    if (!isVisible())
        show();
}

void GridLoupeWidget::clear()
{
    hide();
    image_ = QImage();
    imageSquare_ = QRectF();
}

void GridLoupeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circle(rect());
    QPainterPath round;
    round.addEllipse(circle);
    painter.setClipPath(round);
    // The image keeps its proportions inside the square.
    if (!image_.isNull()) {
        if (const std::optional<QRectF> fitted = aspectFitRect(image_.size(), imageSquare_))
            painter.drawImage(*fitted, image_);
    }
    painter.fillRect(circle, QColor::fromRgbF(0, 0, 0, 0.08f));
    painter.setClipping(false);
    painter.setPen(QPen(Qt::white, 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(2, 2, -2, -2));
}

} // namespace vantrel
