#include "app/grid/GridHostSettings.h"

#include "Kestrum/core/Preferences.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace vantrel {

namespace {

const QString thumbnailSourcePreferenceKey = QStringLiteral("image.thumbnailSourcePreference");
const QString thumbnailRawDecoderKey = QStringLiteral("image.thumbnailRawDecoder");
const QString selectionBackgroundColorKey = QStringLiteral("grid.selectionBackgroundColor");
const QString selectionBackgroundOpacityKey = QStringLiteral("grid.selectionBackgroundOpacity");
const QString rejectionBackgroundColorKey = QStringLiteral("appearance.rejectionBackgroundColor");
const QString rejectionBackgroundOpacityKey = QStringLiteral("appearance.rejectionBackgroundOpacity");
const QString stackBackgroundColorKey = QStringLiteral("appearance.stackBackgroundColor");
const QString stackBackgroundOpacityKey = QStringLiteral("appearance.stackBackgroundOpacity");
const QString stackPreviewBackgroundColorKey = QStringLiteral("appearance.stackPreviewBackgroundColor");
const QString stackPreviewBackgroundOpacityKey = QStringLiteral("appearance.stackPreviewBackgroundOpacity");
const QString gridDragModeKey = QStringLiteral("grid.dragMode");
const QString gridArrangeStyleKey = QStringLiteral("grid.arrangeStyle");

// The platform's named colours that stand in when a colour setting is unset.
const QColor hostSystemRed(0xFF, 0x3B, 0x30);
const QColor hostSystemYellow(0xFF, 0xCC, 0x00);
const QColor hostSystemPurple(0xAF, 0x52, 0xDE);

} // namespace

GridHostSettings GridHostSettings::fromPreferences(const kestrum::Preferences& preferences)
{
    const GridHostSettings defaults;
    GridHostSettings settings;
    settings.thumbnailSourcePreference =
        preferences.stringValue(thumbnailSourcePreferenceKey, defaults.thumbnailSourcePreference);
    settings.thumbnailRawDecoder = preferences.stringValue(thumbnailRawDecoderKey, defaults.thumbnailRawDecoder);
    settings.selectionBackgroundColorHex = preferences.stringValue(selectionBackgroundColorKey);
    settings.selectionBackgroundOpacity =
        preferences.realValue(selectionBackgroundOpacityKey, defaults.selectionBackgroundOpacity);
    settings.rejectionBackgroundColorHex = preferences.stringValue(rejectionBackgroundColorKey);
    settings.rejectionBackgroundOpacity =
        preferences.realValue(rejectionBackgroundOpacityKey, defaults.rejectionBackgroundOpacity);
    settings.stackBackgroundColorHex = preferences.stringValue(stackBackgroundColorKey);
    settings.stackBackgroundOpacity = preferences.realValue(stackBackgroundOpacityKey, defaults.stackBackgroundOpacity);
    settings.stackPreviewBackgroundColorHex = preferences.stringValue(stackPreviewBackgroundColorKey);
    settings.stackPreviewBackgroundOpacity =
        preferences.realValue(stackPreviewBackgroundOpacityKey, defaults.stackPreviewBackgroundOpacity);
    settings.gridDragModeRaw = preferences.stringValue(gridDragModeKey, defaults.gridDragModeRaw);
    settings.gridArrangeStyleRaw = preferences.stringValue(gridArrangeStyleKey, defaults.gridArrangeStyleRaw);
    return settings;
}

bool GridHostSettings::isSettingKey(const QString& key)
{
    const QString* const keys[] = {&thumbnailSourcePreferenceKey,
                                   &thumbnailRawDecoderKey,
                                   &selectionBackgroundColorKey,
                                   &selectionBackgroundOpacityKey,
                                   &rejectionBackgroundColorKey,
                                   &rejectionBackgroundOpacityKey,
                                   &stackBackgroundColorKey,
                                   &stackBackgroundOpacityKey,
                                   &stackPreviewBackgroundColorKey,
                                   &stackPreviewBackgroundOpacityKey,
                                   &gridDragModeKey,
                                   &gridArrangeStyleKey};
    return std::any_of(std::begin(keys), std::end(keys),
                       [&key](const QString* candidate) { return *candidate == key; });
}

QString GridHostSettings::thumbnailRequestIdentity() const
{
    return thumbnailSourcePreference + QLatin1Char('|') + thumbnailRawDecoder;
}

PhotoStateColors GridHostSettings::stateColors() const
{
    const QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
    return PhotoStateColors{
        makeStateColor(selectionBackgroundColorHex, accent, selectionBackgroundOpacity),
        makeStateColor(QStringLiteral("B58AE6"), hostSystemPurple, 0.32),
        makeStateColor(rejectionBackgroundColorHex, hostSystemRed, rejectionBackgroundOpacity),
        makeStateColor(stackBackgroundColorHex, accent, stackBackgroundOpacity),
        makeStateColor(stackPreviewBackgroundColorHex, hostSystemYellow, stackPreviewBackgroundOpacity),
    };
}

GridDragMode GridHostSettings::dragMode() const
{
    return gridDragModeRaw == QLatin1String("rearrangeByDefault") ? GridDragMode::rearrangeByDefault
                                                                  : GridDragMode::stackByDefault;
}

GridArrangeStyle GridHostSettings::arrangeStyle() const
{
    return gridArrangeStyleRaw == QLatin1String("dropIndicator") ? GridArrangeStyle::dropIndicator
                                                                 : GridArrangeStyle::gapAnimation;
}

QColor makeStateColor(const QString& colorHex, const QColor& fallback, double opacity)
{
    qsizetype first = 0;
    qsizetype last = colorHex.size();
    while (first < last && colorHex[first] == QLatin1Char('#'))
        ++first;
    while (last > first && colorHex[last - 1] == QLatin1Char('#'))
        --last;
    const QStringView digits = QStringView(colorHex).sliced(first, last - first);
    const bool isHex = digits.size() == 6 && std::all_of(digits.begin(), digits.end(), [](QChar c) {
                           return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                                  (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                                  (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
                       });
    QColor color = fallback;
    if (isHex) {
        const uint rgb = digits.toUInt(nullptr, 16);
        color = QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    // Single precision, as the grid's own default colours are made.
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

} // namespace vantrel
