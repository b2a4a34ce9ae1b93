#include "app/common/InterfaceFont.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace vantrel {

double applicationFontPixelSize()
{
    const QFont font = QGuiApplication::font();
    if (font.pixelSize() > 0)
        return font.pixelSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    return points * dpi / 72.0;
}

int interfaceFontPixelSize(double referencePoints)
{
    const double pixels = applicationFontPixelSize() * referencePoints / referenceSystemFontPoints;
    return std::max(1, int(std::lround(pixels)));
}

void setInterfaceFontSize(QFont& font, double referencePoints)
{
    font.setPixelSize(interfaceFontPixelSize(referencePoints));
}

QFont interfaceFont(double referencePoints, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    setInterfaceFontSize(font, referencePoints);
    font.setWeight(weight);
    return font;
}

} // namespace vantrel
