#pragma once

#include <QIcon>
#include <QString>
#include <QStringView>

class QColor;
class QPainter;
class QRectF;

namespace vantrel {

// The one table from the symbol and asset names the interface is described
// in to icon names of the freedesktop theme. A name the table lacks is
// looked up in the theme as it stands; an empty name means the symbol is
// drawn by the table itself.
QString symbolThemeIconName(QStringView symbol);

// The icon for a symbol: the theme's, or the table's own drawing where the
// theme has nothing fitting; a null icon for an empty name.
QIcon symbolIcon(QStringView symbol);

// Draws a symbol in one colour into `target` at the painter's pixel ratio;
// nothing when there is no icon for it.
void paintTintedSymbol(QPainter& painter, QStringView symbol, const QRectF& target, const QColor& tint);

} // namespace vantrel
