#pragma once

#include <QFont>

namespace vantrel {

// Text sizes of the interface are given in points of the reference screen,
// where the system font is 13 points. A size becomes a pixel size at the
// same ratio to the application font, so the desktop's font setting still
// counts: 11 points is 11/13 of the application font.
inline constexpr double referenceSystemFontPoints = 13;

// The pixel size of the application font.
double applicationFontPixelSize();
// The pixel size for `referencePoints` (at least 1).
int interfaceFontPixelSize(double referencePoints);
// Gives `font` the pixel size for `referencePoints`; family and weight stay.
void setInterfaceFontSize(QFont& font, double referencePoints);
// The application font at the pixel size for `referencePoints`.
QFont interfaceFont(double referencePoints, QFont::Weight weight = QFont::Normal);

} // namespace vantrel
