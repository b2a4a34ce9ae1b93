#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/renditions/ImageRenditionTarget.h"

#include <QImage>
#include <QSizeF>

#include <optional>

namespace kestrum {

// One decoded image of one item, made for `target`. The pixels are shared
// between copies and never changed once made.
struct ImageRendition {
    CullableRef cullable;
    ImageRenditionTarget target;
    QImage image;
    std::optional<QSizeF> sourcePixelSize; // of the original it was made from, when the decoder knows it

    // Field by field; images compare by their pixels, so copies sharing
    // their pixels compare cheaply.
    friend bool operator==(const ImageRendition&, const ImageRendition&) = default;
};

} // namespace kestrum
