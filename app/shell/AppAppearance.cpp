#include "app/shell/AppAppearance.h"

#include "Kestrum/core/Preferences.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace vantrel {

namespace {

const QString appAppearanceKey = QStringLiteral("appAppearance");

QPalette darkPalette()
{
    QPalette palette;
    const QColor window(0x2b, 0x2b, 0x2b);
    const QColor base(0x1f, 0x1f, 0x1f);
    const QColor text(0xe6, 0xe6, 0xe6);
    const QColor disabledText(0x80, 0x80, 0x80);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x5a, 0xa9, 0xff));
    palette.setColor(QPalette::Highlight, QColor(0x2f, 0x6f, 0xd6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    // The bevel shades that hairlines and frames use; left alone they keep
    // the light palette's and draw bright lines on the dark window.
    palette.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    palette.setColor(QPalette::Midlight, QColor(0x3d, 0x3d, 0x3d));
    palette.setColor(QPalette::Mid, QColor(0x40, 0x40, 0x40));
    palette.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
    palette.setColor(QPalette::Shadow, QColor(0x0a, 0x0a, 0x0a));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

} // namespace

AppAppearance storedAppAppearance(const kestrum::Preferences& preferences)
{
    return kestrum::enumFromString<AppAppearance>(QStringView(preferences.stringValue(appAppearanceKey)))
        .value_or(AppAppearance::system);
}

AppAppearanceController::AppAppearanceController(std::shared_ptr<kestrum::Preferences> preferences)
    : preferences_(std::move(preferences)), desktopIconTheme_(QIcon::themeName())
{
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    apply();
    connect(preferences_.get(), &kestrum::Preferences::valueChanged, this, [this](const QString& key) {
        if (key == appAppearanceKey)
            apply();
    });
}

void AppAppearanceController::apply()
{
    appearance_ = storedAppAppearance(*preferences_);
    switch (appearance_) {
    case AppAppearance::dark:
        QApplication::setPalette(darkPalette());
        break;
    case AppAppearance::light:
    case AppAppearance::system:
        // The light palette is the style's own; the desktop's follows it
        // unless a platform theme gives another.
        QApplication::setPalette(QApplication::style()->standardPalette());
        break;
    }
    if (desktopIconTheme_.isEmpty() || desktopIconTheme_ == QLatin1String("hicolor")) {
        const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
        QIcon::setThemeName(dark ? QStringLiteral("breeze-dark") : QStringLiteral("breeze"));
    }
}

} // namespace vantrel
