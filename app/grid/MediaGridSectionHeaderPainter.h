#pragma once

#include <QPalette>

class QPainter;

namespace vantrel {

class MediaGridSectionHeader;

// Draws a section header at its bounds: the slightly translucent window
// background (cells scroll beneath a pinned header), the disclosure symbol,
// the title and item count, the select-all, previous and next buttons
// (disabled ones faded) and the hairline at the bottom. Colours come from
// `palette` (the window's).
class MediaGridSectionHeaderPainter {
public:
    static void paint(QPainter& painter, const MediaGridSectionHeader& header, const QPalette& palette);
};

} // namespace vantrel
