#include "Kestrum/renditions/LibRawHandle.h"

#include <QColorSpace>
#include <QFile>
#include <QFileInfo>

#include <bit>
#include <cstring>

namespace kestrum {

namespace {

// The most a camera's compression shrinks raw data, with a wide margin:
// lossless codecs need at least about a bit per sample, lossy ones a few.
constexpr qint64 rawCompressionAllowance = 64;

} // namespace

LibRawHandle::LibRawHandle(std::function<bool()> isCancelled)
    : data_(libraw_init(0)), isCancelled_(std::move(isCancelled))
{
    if (!data_)
        return;
    data_->params.max_raw_memory_mb = memoryLimitMegabytes;
    if (isCancelled_)
        libraw_set_progress_handler(data_, &LibRawHandle::progressCallback, this);
}

LibRawHandle::LibRawHandle(libraw_data_t* data) : data_(data) {}

LibRawHandle::~LibRawHandle()
{
    if (data_)
        libraw_close(data_);
}

int LibRawHandle::progressCallback(void* context, enum LibRaw_progress, int, int)
{
    const auto* handle = static_cast<const LibRawHandle*>(context);
    return handle->isCancelled_ && handle->isCancelled_() ? 1 : 0;
}

int LibRawHandle::open(const QString& path)
{
    if (!data_)
        return LIBRAW_UNSPECIFIED_ERROR;
    fileSize_ = QFileInfo(path).size();
    return libraw_open_file(data_, QFile::encodeName(path).constData());
}

bool LibRawHandle::rawDataFitsFile() const
{
    if (!data_ || fileSize_ < 0)
        return false;
    const qint64 width = data_->sizes.raw_width;
    const qint64 height = data_->sizes.raw_height;
    if (width <= 0 || height <= 0)
        return false;
    const unsigned maximum = data_->color.maximum;
    const qint64 bits = maximum > 0 ? qint64(std::bit_width(maximum)) : 8;
    const qint64 declaredBytes = width * height * bits / 8;
    libraw_decoder_info_t decoder{};
    const bool flat = libraw_get_decoder_info(data_, &decoder) == LIBRAW_SUCCESS &&
                      (decoder.decoder_flags & LIBRAW_DECODER_FLATDATA) != 0;
    const qint64 needed = flat ? declaredBytes : declaredBytes / rawCompressionAllowance;
    return fileSize_ >= needed;
}

std::optional<QSize> LibRawHandle::sourcePixelSize() const
{
    if (!data_ || data_->sizes.width == 0 || data_->sizes.height == 0)
        return std::nullopt;
    return QSize(data_->sizes.width, data_->sizes.height);
}

std::optional<EXIFOrientation> LibRawHandle::flipOrientation() const
{
    if (!data_)
        return std::nullopt;
    return orientationOfFlip(data_->sizes.flip);
}

std::optional<EXIFOrientation> LibRawHandle::orientationOfFlip(int flip)
{
    switch (flip) {
    case 0:
        return EXIFOrientation::normal;
    case 3:
        return EXIFOrientation::rotate180;
    case 5:
        return EXIFOrientation::rotate90CCW;
    case 6:
        return EXIFOrientation::rotate90CW;
    default:
        return std::nullopt;
    }
}

QImage LibRawHandle::bitmapImage(const libraw_processed_image_t& bitmap)
{
    if (bitmap.type != LIBRAW_IMAGE_BITMAP || bitmap.width == 0 || bitmap.height == 0)
        return {};
    if ((bitmap.bits != 8 && bitmap.bits != 16) || (bitmap.colors != 1 && bitmap.colors != 3))
        return {};
    const qint64 bytesPerSample = bitmap.bits / 8;
    const qint64 stride = qint64(bitmap.width) * bitmap.colors * bytesPerSample;
    if (qint64(bitmap.data_size) < stride * qint64(bitmap.height))
        return {};
    QImage image(int(bitmap.width), int(bitmap.height),
                 bitmap.colors == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    const qint64 samples = qint64(bitmap.width) * bitmap.colors;
    for (int y = 0; y < int(bitmap.height); ++y) {
        const auto* row = reinterpret_cast<const uchar*>(bitmap.data) + qint64(y) * stride;
        uchar* out = image.scanLine(y);
        if (bitmap.bits == 8) {
            std::memcpy(out, row, size_t(samples));
            continue;
        }
        // 16-bit samples in the machine's byte order, as LibRaw writes them.
        for (qint64 i = 0; i < samples; ++i) {
            quint16 sample = 0;
            std::memcpy(&sample, row + i * 2, 2);
            out[i] = uchar(sample >> 8);
        }
    }
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

} // namespace kestrum
