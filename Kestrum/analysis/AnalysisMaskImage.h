#pragma once

#include <QImage>
#include <QtGlobal>

namespace kestrum {

// A new, fully transparent mask of the analysis steps: 4 bytes a pixel in
// the order red, green, blue, alpha, marked premultiplied, 4 × width bytes
// a row. Marked pixels carry their colour bytes at full value.
QImage makeAnalysisMaskImage(qint64 width, qint64 height);

// Writes the pixels of a mask from several threads at once: the image is
// detached once, when the writer is made, and never again.
class AnalysisMaskWriter {
public:
    explicit AnalysisMaskWriter(QImage& mask) : bits_(mask.bits()), bytesPerLine_(mask.bytesPerLine()) {}

    void set(qint64 x, qint64 y, uchar red, uchar green, uchar blue, uchar alpha) const
    {
        uchar* pixel = bits_ + y * bytesPerLine_ + 4 * x;
        pixel[0] = red;
        pixel[1] = green;
        pixel[2] = blue;
        pixel[3] = alpha;
    }

private:
    uchar* bits_;
    qint64 bytesPerLine_;
};

} // namespace kestrum
