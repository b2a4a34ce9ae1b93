#pragma once

#include "app/grid/GridArrangeStyle.h"
#include "app/grid/GridDragMode.h"
#include "app/grid/PhotoStateColors.h"

#include <QColor>
#include <QString>

namespace kestrum {
class Preferences;
}

namespace vantrel {

// The persisted settings of the grid's host, each read under its own key
// with its default when the key is absent or holds a value of another kind,
// and what the grid's configuration makes of them.
struct GridHostSettings {
    QString thumbnailSourcePreference = QStringLiteral("raw");    // "image.thumbnailSourcePreference"
    QString thumbnailRawDecoder = QStringLiteral("embedded");     // "image.thumbnailRawDecoder"
    QString selectionBackgroundColorHex;                          // "grid.selectionBackgroundColor"
    double selectionBackgroundOpacity = 0.3;                      // "grid.selectionBackgroundOpacity"
    QString rejectionBackgroundColorHex;                          // "appearance.rejectionBackgroundColor"
    double rejectionBackgroundOpacity = 0.15;                     // "appearance.rejectionBackgroundOpacity"
    QString stackBackgroundColorHex;                              // "appearance.stackBackgroundColor"
    double stackBackgroundOpacity = 0.08;                         // "appearance.stackBackgroundOpacity"
    QString stackPreviewBackgroundColorHex;                       // "appearance.stackPreviewBackgroundColor"
    double stackPreviewBackgroundOpacity = 0.15;                  // "appearance.stackPreviewBackgroundOpacity"
    QString gridDragModeRaw = QStringLiteral("stackByDefault");   // "grid.dragMode"
    QString gridArrangeStyleRaw = QStringLiteral("gapAnimation"); // "grid.arrangeStyle"

    friend bool operator==(const GridHostSettings&, const GridHostSettings&) = default;

    static GridHostSettings fromPreferences(const kestrum::Preferences& preferences);
    // Whether a change under `key` changes these settings (the host then
    // reads them again).
    static bool isSettingKey(const QString& key);

    // The thumbnail source preference, "|", the RAW decoder ("raw|embedded"
    // by default): every thumbnail request of the grid carries it.
    QString thumbnailRequestIdentity() const;
    // Selection, comparison, rejection, stack and stack-preview colours; a
    // colour text that is not six hexadecimal digits gives its fallback (the
    // accent colour, system red, the accent colour, system yellow).
    PhotoStateColors stateColors() const;
    // Only "rearrangeByDefault" selects rearranging; any other text stacks.
    GridDragMode dragMode() const;
    // Only "dropIndicator" selects the drop indicator; any other text gives
    // the gap animation.
    GridArrangeStyle arrangeStyle() const;
};

// `colorHex` with "#" removed from both ends, read as six hexadecimal digits
// of red, green and blue; `fallback` for any other text. The opacity, held
// to 0…1, is applied in either case.
QColor makeStateColor(const QString& colorHex, const QColor& fallback, double opacity);

} // namespace vantrel
