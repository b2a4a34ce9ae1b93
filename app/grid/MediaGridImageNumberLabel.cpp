#include "app/grid/MediaGridImageNumberLabel.h"

#include "app/common/InterfaceFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace vantrel {

namespace {

QFont imageNumberSystemFont(double size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    setInterfaceFontSize(font, size);
    return font;
}

} // namespace

MediaGridImageNumberLabel::MediaGridImageNumberLabel()
    : font_(imageNumberSystemFont(18)), textColor_(QGuiApplication::palette().color(QPalette::WindowText))
{
}

bool MediaGridImageNumberLabel::setText(const QString& text)
{
    if (text == text_)
        return false;
    text_ = text;
    return true;
}

void MediaGridImageNumberLabel::setFont(const QFont& font)
{
    font_ = font;
}

void MediaGridImageNumberLabel::setTextColor(const QColor& color)
{
    textColor_ = color;
}

void MediaGridImageNumberLabel::setShadowColor(const QColor& color)
{
    shadowColor_ = color;
}

void MediaGridImageNumberLabel::setShadowOffset(double offset)
{
    shadowOffset_ = offset;
}

QSizeF MediaGridImageNumberLabel::intrinsicSize() const
{
    if (text_.isEmpty())
        return {0, 0};
    const QFontMetricsF metrics(font_);
    return {std::ceil(metrics.horizontalAdvance(text_)) + shadowOffset_ + 2,
            std::ceil(metrics.height()) + shadowOffset_};
}

void MediaGridImageNumberLabel::paint(QPainter& painter, const QPointF& topLeft) const
{
    if (text_.isEmpty())
        return;
    painter.save();
    painter.setFont(font_);
    const QPointF baseline = topLeft + QPointF(0, QFontMetricsF(font_).ascent());
    if (shadowColor_.alpha() > 0) {
        painter.setPen(shadowColor_);
        painter.drawText(baseline + QPointF(shadowOffset_, shadowOffset_), text_);
    }
    painter.setPen(textColor_);
    painter.drawText(baseline, text_);
    painter.restore();
}

QFont MediaGridImageNumberLabel::makeFont(double size)
{
    return makeFont(size, [](const QString& family) { return QFontDatabase::hasFamily(family); });
}

QFont MediaGridImageNumberLabel::makeFont(double size, const FamilyLookup& hasFamily)
{
    for (const QString& family : {QStringLiteral("DIN Condensed"), QStringLiteral("Avenir Next Condensed")}) {
        if (hasFamily(family)) {
            QFont font(family);
            setInterfaceFontSize(font, size);
            font.setWeight(QFont::Bold);
            return font;
        }
    }
    QFont font = imageNumberSystemFont(size);
    font.setWeight(QFont::ExtraBold);
    return font;
}

void MediaGridImageNumberLabel::applyDefaultStyle()
{
    font_ = makeFont(18);
    textColor_ = Qt::white;
    shadowColor_ = Qt::black;
    shadowOffset_ = 1;
    isHidden_ = true;
}

} // namespace vantrel
