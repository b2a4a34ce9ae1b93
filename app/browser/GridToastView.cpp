#include "app/browser/GridToastView.h"

#include "app/common/SymbolIcon.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vantrel {

namespace {

constexpr int toastHorizontalPadding = 12;
constexpr int toastVerticalPadding = 8;
constexpr int toastIconSize = 16;
constexpr int toastIconSpacing = 6;
constexpr int toastShadowRadius = 4;
constexpr int toastShadowOffset = 2;
const QColor toastSymbolColor(255, 149, 0);

} // namespace

GridToastView::GridToastView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("gridToast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    animation_.setDuration(animationMilliseconds);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        presence_ = value.toDouble();
        applyGeometry();
        QWidget::update();
    });
    connect(&animation_, &QVariantAnimation::finished, this, [this] {
        if (!toast_)
            hide();
    });
    hide();
}

void GridToastView::setToast(const std::optional<GridToast>& toast)
{
    const bool sameToast = toast_ && toast && toast_->id == toast->id;
    const bool wasShown = toast_.has_value();
    toast_ = toast;
    if (toast_) {
        shownMessage_ = toast_->message;
        if (sameToast) {
            QWidget::update();
            return;
        }
        // A new toast (also one replacing another) enters from the edge.
        presence_ = 0;
        show();
        raise();
        applyGeometry();
        animateTo(1);
    } else if (wasShown) {
        animateTo(0);
    }
}

void GridToastView::animateTo(double target)
{
    animation_.stop();
    if (!isVisible() && target == 0) {
        presence_ = 0;
        hide();
        return;
    }
    animation_.setStartValue(presence_);
    animation_.setEndValue(target);
    animation_.start();
}

void GridToastView::placeIn(const QRect& area)
{
    area_ = area;
    applyGeometry();
}

QSize GridToastView::capsuleSize() const
{
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(shownMessage_);
    const int maximumWidth = std::max(area_.width() - 2 * bottomMargin, 80);
    const int width = std::min(textWidth + toastIconSize + toastIconSpacing + 2 * toastHorizontalPadding, maximumWidth);
    const int height = std::max(metrics.height(), toastIconSize) + 2 * toastVerticalPadding;
    return {width, height};
}

void GridToastView::applyGeometry()
{
    const QSize capsule = capsuleSize();
    const int margin = toastShadowRadius + toastShadowOffset;
    const QSize size(capsule.width() + 2 * margin, capsule.height() + 2 * margin);
    const int restingTop = area_.bottom() + 1 - bottomMargin - capsule.height() - margin;
    const int hiddenTop = area_.bottom() + 1;
    const int top = static_cast<int>(hiddenTop + (restingTop - hiddenTop) * presence_);
    setGeometry(QRect(QPoint(area_.center().x() - size.width() / 2, top), size));
}

void GridToastView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::clamp(presence_, 0.0, 1.0));
    const int margin = toastShadowRadius + toastShadowOffset;
    const QRectF capsule = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    const double radius = capsule.height() / 2;

    // A soft black shadow, a third opaque, 2 points below.
    for (int step = toastShadowRadius; step >= 1; --step) {
        QPainterPath shadow;
        const QRectF spread = capsule.translated(0, toastShadowOffset).adjusted(-step, -step, step, step);
        shadow.addRoundedRect(spread, radius + step, radius + step);
        painter.fillPath(shadow, QColor(0, 0, 0, static_cast<int>(255 * 0.33 / (toastShadowRadius + 1))));
    }
    QPainterPath body;
    body.addRoundedRect(capsule, radius, radius);
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.96);
    painter.fillPath(body, fill);

    QPixmap icon = symbolIcon(QStringLiteral("arrow.uturn.backward.circle.fill")).pixmap(toastIconSize);
    if (!icon.isNull()) {
        QPainter tint(&icon);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(icon.rect(), toastSymbolColor);
    }
    const QRectF iconRect(capsule.left() + toastHorizontalPadding, capsule.center().y() - toastIconSize / 2.0,
                          toastIconSize, toastIconSize);
    painter.drawPixmap(iconRect.toRect(), icon);
    const QRectF textRect(iconRect.right() + toastIconSpacing, capsule.top(),
                          capsule.right() - toastHorizontalPadding - iconRect.right() - toastIconSpacing,
                          capsule.height());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(
        textRect, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(font()).elidedText(shownMessage_, Qt::ElideRight, static_cast<int>(textRect.width())));
}

} // namespace vantrel
