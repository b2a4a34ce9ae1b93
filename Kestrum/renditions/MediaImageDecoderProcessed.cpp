// Processed images (JPEG, HEIF, JPEG XL, PNG, TIFF, WebP, GIF, BMP): bounded
// thumbnails, from the file's own thumbnail where asked, and full-size
// decodes for image processing.

#include "Kestrum/renditions/MediaImageDecoder.h"

#include "Kestrum/core/SpecialFile.h"
#include "Kestrum/renditions/ImageRenditionDecodeError.h"
#include "Kestrum/renditions/ImageSource.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kestrum::MediaImageDecoder {

namespace {

void throwIfProcessedCancelled(const CancellationCheck& cancelled)
{
    if (cancelled && cancelled())
        throw ImageRenditionDecodeError::cancelled();
}

// The whole file, read once and left out of the page cache (a file on a
// network share is read once per rendition).
QByteArray readWholeFileUncached(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    const int descriptor = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw std::system_error(errno, std::generic_category(), encoded.toStdString());
    QByteArray bytes;
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && status.st_size > 0)
        bytes.reserve(qsizetype(status.st_size));
    char chunk[1 << 16];
    while (true) {
        const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            const int error = errno;
            ::close(descriptor);
            throw std::system_error(error, std::generic_category(), encoded.toStdString());
        }
        if (count == 0)
            break;
        bytes.append(chunk, qsizetype(count));
    }
    ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
    ::close(descriptor);
    return bytes;
}

} // namespace

bool isHighBitDepthHEIF(const ImageSource& source)
{
    const QString type = source.typeIdentifier();
    if (type != u"public.heic" && type != u"public.heif")
        return false;
    const std::optional<int> depth = source.depth();
    return depth && *depth > 8;
}

QImage decodeProcessedThumbnail(const ImageSource& source, const QString& path, qint64 maxPixelSize,
                                ProcessedImageDecodingPreference preference, const CancellationCheck& cancelled)
{
    throwIfProcessedCancelled(cancelled);
    const bool fromImageAlways =
        preference == ProcessedImageDecodingPreference::fullImage || isHighBitDepthHEIF(source);
    QImage image = source.thumbnail({.maxPixelSize = maxPixelSize,
                                     .withTransform = true,
                                     .fromImageAlways = fromImageAlways,
                                     .subsampleFactor = subsampleFactor(source, maxPixelSize)});
    if (image.isNull())
        throw ImageRenditionDecodeError::decodingFailed(path);
    return image;
}

QImage decodeProcessedThumbnailFromData(const QString& path, qint64 maxPixelSize,
                                        ProcessedImageDecodingPreference preference,
                                        const CancellationCheck& cancelled)
{
    throwIfProcessedCancelled(cancelled);
    if (isSpecialFile(path))
        throw ImageRenditionDecodeError::decodingFailed(path);
    QByteArray bytes = readWholeFileUncached(path);
    throwIfProcessedCancelled(cancelled);
    const std::unique_ptr<ImageSource> source = ImageSource::fromData(std::move(bytes));
    if (!source)
        throw ImageRenditionDecodeError::decodingFailed(path);
    return decodeProcessedThumbnail(*source, path, maxPixelSize, preference);
}

QImage decodeFullProcessedImage(const QString& path, const CancellationCheck& cancelled)
{
    throwIfProcessedCancelled(cancelled);
    const std::unique_ptr<ImageSource> source = ImageSource::fromFile(path);
    if (!source)
        throw ImageRenditionDecodeError::decodingFailed(path);
    const std::optional<QSize> size = pixelSize(*source);
    if (!size)
        throw ImageRenditionDecodeError::decodingFailed(path);
    throwIfProcessedCancelled(cancelled);
    QImage image = source->thumbnail(
        {.maxPixelSize = std::max(size->width(), size->height()),
         .withTransform = true,
         .fromImageAlways = true,
         .subsampleFactor = std::nullopt});
    if (image.isNull())
        throw ImageRenditionDecodeError::decodingFailed(path);
    return image;
}

} // namespace kestrum::MediaImageDecoder
