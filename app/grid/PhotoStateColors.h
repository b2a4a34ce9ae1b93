#pragma once

#include <QColor>

namespace vantrel {

// The background colours of grid cells by state, each with its own alpha.
struct PhotoStateColors {
    QColor selectionBackground;
    QColor comparisonBackground;
    QColor rejectionBackground;
    QColor stackBackground;
    QColor stackPreviewBackground;

    // Selection: the accent colour at 0.3; comparison: #B58AE6 at 0.32;
    // rejection: red at 0.15; stack: the accent colour at 0.08; stack
    // preview: yellow at 0.15.
    static PhotoStateColors defaultColors();

    friend bool operator==(const PhotoStateColors&, const PhotoStateColors&) = default;
};

} // namespace vantrel
