#pragma once

#include "Kestrum/model/ColorLabel.h"
#include "Kestrum/model/FinderLabel.h"

#include <QColor>
#include <QPalette>

class QPainter;

namespace vantrel {

class MediaGridCellItem;

// Draws a cell at its bounds: background and border, header (video icon,
// file type, Finder tag, lock, name, stack badge), the thumbnail with its
// loading indicator, failure symbol and crop preview, the footer controls,
// the overlays over the thumbnail, the stack and representation frames and
// the drop highlight.
// Colours come from `palette` (the window's).
class MediaGridCellPainter {
public:
    static void paint(QPainter& painter, const MediaGridCellItem& cell, const QPalette& palette);

    // The colour of a colour label; transparent for `none`.
    static QColor colorLabelColor(kestrum::ColorLabel label);
    // The colour of a Finder label; transparent for `none`.
    static QColor finderLabelColor(kestrum::FinderLabel label);
};

} // namespace vantrel
