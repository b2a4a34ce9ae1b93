#include "app/grid/PhotoStateColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace vantrel {

namespace {

QColor photoStateColorWithAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

PhotoStateColors PhotoStateColors::defaultColors()
{
    const QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
    return PhotoStateColors{
        photoStateColorWithAlpha(accent, 0.3f),
        photoStateColorWithAlpha(QColor(0xB5, 0x8A, 0xE6), 0.32f),
        photoStateColorWithAlpha(QColor(0xFF, 0x3B, 0x30), 0.15f),
        photoStateColorWithAlpha(accent, 0.08f),
        photoStateColorWithAlpha(QColor(0xFF, 0xCC, 0x00), 0.15f),
    };
}

} // namespace vantrel
