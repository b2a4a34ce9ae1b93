#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace vantrel {

// Where a popup of `size` goes for an anchor rectangle, both in global
// coordinates, kept inside `bounds` (the window it belongs to): below the
// anchor and centred on it; above it when it does not fit below but does
// above; otherwise moved up until it fits. Horizontally it slides to stay
// inside. A popup larger than `bounds` starts at their top-left corner.
QPoint popupOrigin(const QSize& size, const QRect& anchor, const QRect& bounds);

// Sizes `popup` (a top-level Qt::Popup) to its content and moves it next
// to `anchor` (global coordinates) inside the frame of `window`, or inside
// the available geometry of the anchor's screen without a window.
void placePopup(QWidget& popup, const QRect& anchor, const QWidget* window);

} // namespace vantrel
