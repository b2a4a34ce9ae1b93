#include "app/common/ThemeColor.h"

namespace vantrel {

QColor themeColor(QStringView name, const QPalette& palette)
{
    if (name == u"Theme/BG_AppBackground")
        return palette.color(appBackgroundRole);
    // The chrome colours are the text colour laid thinly over what lies
    // below, so they work on light and dark backgrounds and a hover circle
    // still shows on a hovered tab. The current tab stands out more.
    QColor chrome = palette.color(QPalette::WindowText);
    if (name == u"Theme/ChromeActive") {
        chrome.setAlphaF(0.14f);
        return chrome;
    }
    if (name == u"Theme/ChromeHover") {
        chrome.setAlphaF(0.08f);
        return chrome;
    }
    if (name == u"Theme/DomainRating")
        return QColor(0xFF, 0xCC, 0x00);
    return {};
}

} // namespace vantrel
