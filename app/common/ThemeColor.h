#pragma once

#include <QColor>
#include <QPalette>
#include <QStringView>

namespace vantrel {

// The application's named colours ("Theme/BG_AppBackground",
// "Theme/ChromeActive", "Theme/ChromeHover", "Theme/DomainRating"),
// resolved against a palette so that they follow the light and dark
// appearance. An unknown name gives an invalid colour.
QColor themeColor(QStringView name, const QPalette& palette);

// The palette role that carries "Theme/BG_AppBackground", for widgets that
// fill their background through the palette.
inline constexpr QPalette::ColorRole appBackgroundRole = QPalette::Window;

} // namespace vantrel
