#include "Kestrum/analysis/PixelBuffer.h"

#include "Kestrum/core/ParallelForEach.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <thread>

namespace kestrum {

std::optional<PixelBuffer> PixelBuffer::makeDownsampled(const QImage& image, qint64 maxDimension)
{
    const qint64 sourceWidth = image.width();
    const qint64 sourceHeight = image.height();
    if (image.isNull() || sourceWidth < 1 || sourceHeight < 1)
        return std::nullopt;
    const double scale = std::min(double(maxDimension) / double(std::max(sourceWidth, sourceHeight)), 1.0);
    PixelBuffer buffer;
    buffer.width = std::max<qint64>(1, qint64(double(sourceWidth) * scale));
    buffer.height = std::max<qint64>(1, qint64(double(sourceHeight) * scale));
    buffer.bytesPerRow = 4 * buffer.width;

    QImage canvas(int(buffer.width), int(buffer.height), QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return std::nullopt;
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRect(0, 0, int(buffer.width), int(buffer.height)), image);
    }
    buffer.data.resize(buffer.height * buffer.bytesPerRow);
    auto* out = reinterpret_cast<uchar*>(buffer.data.data());
    for (qint64 y = 0; y < buffer.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(int(y)));
        uchar* target = out + y * buffer.bytesPerRow;
        for (qint64 x = 0; x < buffer.width; ++x) {
            const QRgb pixel = row[x];
            target[4 * x] = uchar(qAlpha(pixel));
            target[4 * x + 1] = uchar(qRed(pixel));
            target[4 * x + 2] = uchar(qGreen(pixel));
            target[4 * x + 3] = uchar(qBlue(pixel));
        }
    }
    return buffer;
}

GrayscaleBuffer GrayscaleBuffer::make(const PixelBuffer& pixels)
{
    GrayscaleBuffer gray;
    gray.width = pixels.width;
    gray.height = pixels.height;
    gray.data.assign(std::size_t(pixels.width * pixels.height), 0.0f);
    performRowRangesConcurrently(0, pixels.height, [&](qint64 start, qint64 end) {
        for (qint64 y = start; y < end; ++y) {
            for (qint64 x = 0; x < pixels.width; ++x) {
                const uchar* pixel = pixels.pixel(x, y);
                gray.data[std::size_t(y * pixels.width + x)] =
                    0.114f * float(pixel[3]) + (0.587f * float(pixel[2]) + 0.299f * float(pixel[1]));
            }
        }
    });
    return gray;
}

void performRowRangesConcurrently(qint64 lower, qint64 upper, const std::function<void(qint64, qint64)>& body)
{
    const qint64 rows = upper - lower;
    if (rows <= 0)
        return;
    const qint64 processors = std::max<qint64>(1, qint64(std::thread::hardware_concurrency()));
    const qint64 chunks = std::min(rows, processors);
    const qint64 rowsPerChunk = (rows + chunks - 1) / chunks;
    parallelForEachIndex(std::size_t(chunks), std::size_t(chunks), {}, [&](std::size_t index) {
        const qint64 start = lower + qint64(index) * rowsPerChunk;
        const qint64 end = std::min(upper, start + rowsPerChunk);
        if (start < end)
            body(start, end);
    });
}

} // namespace kestrum
