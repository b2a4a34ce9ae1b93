#include "app/common/PopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vantrel {

namespace {

int clampedPopupStart(int preferred, int length, int boundsStart, int boundsLength)
{
    const int last = boundsStart + boundsLength - length;
    return last < boundsStart ? boundsStart : std::clamp(preferred, boundsStart, last);
}

} // namespace

QPoint popupOrigin(const QSize& size, const QRect& anchor, const QRect& bounds)
{
    const int x = clampedPopupStart(anchor.left() + anchor.width() / 2 - size.width() / 2, size.width(), bounds.left(),
                                    bounds.width());
    const int below = anchor.top() + anchor.height();
    const int above = anchor.top() - size.height();
    int y = below;
    if (below + size.height() > bounds.top() + bounds.height() && above >= bounds.top())
        y = above;
    return {x, clampedPopupStart(y, size.height(), bounds.top(), bounds.height())};
}

void placePopup(QWidget& popup, const QRect& anchor, const QWidget* window)
{
    // Polished first: style sheets and fonts change the size it needs.
    popup.ensurePolished();
    for (QWidget* child : popup.findChildren<QWidget*>())
        child->ensurePolished();
    popup.adjustSize();
    QRect bounds;
    if (window) {
        bounds = window->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::screenAt(anchor.center())) {
        bounds = screen->availableGeometry();
    } else if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        bounds = primary->availableGeometry();
    }
    if (bounds.isEmpty()) {
        popup.move(anchor.left(), anchor.top() + anchor.height());
        return;
    }
    popup.move(popupOrigin(popup.size(), anchor, bounds));
}

} // namespace vantrel
