#pragma once

#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

namespace kestrum {

// An image as 8-bit pixels, 4 bytes each in the order alpha, red, green,
// blue, colours premultiplied by alpha; rows from the top, without gaps.
struct PixelBuffer {
    qint64 width = 0;       // at least 1
    qint64 height = 0;      // at least 1
    qint64 bytesPerRow = 0; // 4 × width
    QByteArray data;        // height × bytesPerRow bytes

    // `image` drawn at most `maxDimension` pixels on its longer side, never
    // larger than the image: each side scaled and truncated, at least 1.
    // Nothing for an image without pixels.
    static std::optional<PixelBuffer> makeDownsampled(const QImage& image, qint64 maxDimension);

    const uchar* pixel(qint64 x, qint64 y) const
    {
        return reinterpret_cast<const uchar*>(data.constData()) + y * bytesPerRow + 4 * x;
    }
};

// The luma of a pixel buffer, one float a pixel on the 0 to 255 scale:
// 0.114 × blue + (0.587 × green + 0.299 × red) of the premultiplied bytes.
struct GrayscaleBuffer {
    qint64 width = 0;
    qint64 height = 0;
    std::vector<float> data; // row by row from the top

    static GrayscaleBuffer make(const PixelBuffer& pixels);

    float at(qint64 x, qint64 y) const { return data[std::size_t(y * width + x)]; }
};

// Runs body(start, end) over disjoint row ranges covering lower ..< upper,
// at most one range per processor, concurrently; returns when all are done.
void performRowRangesConcurrently(qint64 lower, qint64 upper, const std::function<void(qint64, qint64)>& body);

} // namespace kestrum
