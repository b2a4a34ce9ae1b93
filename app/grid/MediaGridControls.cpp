#include "app/grid/MediaGridControls.h"

#include "app/common/ActionTitle.h"
#include "app/common/InterfaceFont.h"
#include "app/common/ThemeColor.h"
#include "app/state/ColorLabelDisplayName.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// A five-pointed star filling `rect`.
QPolygonF starPolygon(const QRectF& rect)
{
    const double radius = std::min(rect.width(), rect.height()) / 2;
    const QPointF centre = rect.center();
    QPolygonF star;
    for (int point = 0; point < 10; ++point) {
        const double r = point % 2 == 0 ? radius : radius * 0.45;
        const double angle = -M_PI / 2 + point * M_PI / 5;
        star << QPointF(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
    }
    return star;
}

QColor secondaryLabelColor(const QPalette& palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.55f);
    return color;
}

QString labelName(kestrum::ColorLabel label, const kestrum::Preferences* preferences)
{
    if (preferences)
        return currentDisplayName(label, *preferences);
    return QCoreApplication::translate("ColorLabel", kestrum::englishName(label).toUtf8().constData());
}

// A 12 × 12 image of an oval filling it in the label's colour (invisible
// for none).
QIcon labelOval(kestrum::ColorLabel label)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MediaGridColorLabelBadgeControl::color(label));
    painter.drawEllipse(QRectF(0, 0, 12, 12));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

// ---- Stars ----

bool MediaGridStarRatingView::setRating(int rating)
{
    if (rating == rating_)
        return false;
    rating_ = rating;
    return true;
}

int MediaGridStarRatingView::filledStars() const
{
    return std::clamp(rating_, 0, 5);
}

QRectF MediaGridStarRatingView::pictureRect(const QRectF& bounds)
{
    return QRectF(bounds.x() + (bounds.width() - pictureWidth) / 2, bounds.y() + (bounds.height() - starSide) / 2,
                  pictureWidth, starSide);
}

QRectF MediaGridStarRatingView::starHitRect(const QRectF& bounds, int star)
{
    const int n = std::clamp(star, 1, 5);
    const double left = n == 1 ? bounds.left() : bounds.left() + (n - 1) * starPitch;
    const double right = n == 5 ? std::max(bounds.right(), left) : bounds.left() + n * starPitch;
    return QRectF(left, bounds.top(), right - left, bounds.height());
}

int MediaGridStarRatingView::starAt(const QRectF& bounds, const QPointF& point)
{
    const double x = point.x() - bounds.left();
    return std::clamp(int(std::trunc(x / starPitch)) + 1, 1, 5);
}

QColor MediaGridStarRatingView::filledColor()
{
    return themeColor(u"Theme/DomainRating", QPalette());
}

QColor MediaGridStarRatingView::emptyColor()
{
    return QColor(0x8E, 0x8E, 0x93);
}

void MediaGridStarRatingView::paint(QPainter& painter, const QRectF& bounds) const
{
    const QRectF picture = pictureRect(bounds);
    const int filled = filledStars();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int star = 0; star < 5; ++star) {
        const QRectF glyph(picture.x() + star * starPitch, picture.y(), starSide, starSide);
        if (star < filled) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(filledColor());
        } else {
            painter.setPen(QPen(emptyColor(), 1));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawPolygon(starPolygon(glyph.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
    painter.restore();
}

void MediaGridStarRatingView::click(const QRectF& bounds, const QPointF& point) const
{
    if (!isEnabled || !onTap)
        return;
    onTap(starAt(bounds, point));
}

// ---- Stack badge ----

QFont MediaGridStackBadgeControl::font()
{
    return interfaceFont(10, QFont::Medium);
}

QSizeF MediaGridStackBadgeControl::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSizeF(std::ceil(metrics.horizontalAdvance(text)) + 8, std::ceil(metrics.height()));
}

QColor MediaGridStackBadgeControl::fill(bool darkAppearance) const
{
    return darkAppearance && darkBackgroundColor ? *darkBackgroundColor : backgroundColor;
}

bool MediaGridStackBadgeControl::isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

void MediaGridStackBadgeControl::paint(QPainter& painter, const QRectF& rect, const QPalette& palette) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(rect, 3, 3);
    painter.fillPath(rounded, fill(isDark(palette)));
    painter.setClipPath(rounded);
    painter.setFont(font());
    painter.setPen(Qt::white);
    painter.drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignCenter, text);
    painter.restore();
}

bool MediaGridStackBadgeControl::hitTest(const QRectF& rect, const QPointF& point) const
{
    return isInteractive && rect.contains(point);
}

bool MediaGridStackBadgeControl::click(const QRectF& rect, const QPointF& point) const
{
    if (!hitTest(rect, point))
        return false;
    if (onClick)
        onClick();
    return true;
}

// ---- Colour-label badge ----

QColor MediaGridColorLabelBadgeControl::color(kestrum::ColorLabel label)
{
    switch (label) {
    case kestrum::ColorLabel::red:
        return QColor(0xFF, 0x3B, 0x30);
    case kestrum::ColorLabel::orange:
        return QColor(0xFF, 0x95, 0x00);
    case kestrum::ColorLabel::yellow:
        return QColor(0xFF, 0xCC, 0x00);
    case kestrum::ColorLabel::green:
        return QColor(0x34, 0xC7, 0x59);
    case kestrum::ColorLabel::blue:
        return QColor(0x00, 0x7A, 0xFF);
    case kestrum::ColorLabel::purple:
        return QColor(0xAF, 0x52, 0xDE);
    case kestrum::ColorLabel::none:
        break;
    }
    return Qt::transparent;
}

void MediaGridColorLabelBadgeControl::paint(QPainter& painter, const QRectF& rect, const QPalette& palette) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(secondaryLabelColor(palette), 1));
    painter.setBrush(color(colorLabel));
    painter.drawRoundedRect(inner, 3, 3);
    painter.restore();
}

QMenu* MediaGridColorLabelBadgeControl::makeMenu(const kestrum::Preferences* preferences, QWidget* parent) const
{
    return makeColorLabelBadgeMenu(preferences, colorLabel, onSelect, parent);
}

QMenu* makeColorLabelBadgeMenu(const kestrum::Preferences* preferences, kestrum::ColorLabel current,
                               std::function<void(kestrum::ColorLabel)> onSelect, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    for (const kestrum::ColorLabel label : kestrum::allColorLabels) {
        QAction* item = menu->addAction(labelOval(label), actionTitle(labelName(label, preferences)));
        item->setCheckable(true);
        item->setChecked(label == current);
        QObject::connect(item, &QAction::triggered, item, [onSelect, label] {
            if (onSelect)
                onSelect(label);
        });
    }
    return menu;
}

} // namespace vantrel
