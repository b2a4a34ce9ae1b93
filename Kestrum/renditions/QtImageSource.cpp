#include "Kestrum/renditions/QtImageSource.h"

#include "Kestrum/metadata/Exiv2Access.h"
#include "Kestrum/metadata/Exiv2Input.h"
#include "Kestrum/metadata/JPEGHeader.h"
#include "Kestrum/renditions/ImageOrientationRenderer.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <exiv2/exiv2.hpp>

namespace kestrum {

namespace {

// Qt's reading of an EXIF orientation as the EXIF value; nothing for none.
std::optional<int> exifOrientationOfTransformation(QImageIOHandler::Transformations transformation)
{
    switch (int(transformation)) {
    case QImageIOHandler::TransformationMirror:
        return 2;
    case QImageIOHandler::TransformationRotate180:
        return 3;
    case QImageIOHandler::TransformationFlip:
        return 4;
    case QImageIOHandler::TransformationFlipAndRotate90:
        return 5;
    case QImageIOHandler::TransformationRotate90:
        return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return 7;
    case QImageIOHandler::TransformationRotate270:
        return 8;
    default:
        return std::nullopt;
    }
}

// Whether the JPEG at `path` (or in `bytes`) breaks off before its image
// data where a marker must be. libjpeg searches for each next marker byte
// by byte: a file of zeros after its start marker would be scanned to its
// end, however large, before it fails.
bool jpegHeaderBreaksOff(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty()) {
        QBuffer buffer;
        buffer.setData(bytes);
        return buffer.open(QIODevice::ReadOnly) && JPEGHeader::read(buffer).outcome() == JPEGHeader::Outcome::broken;
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && JPEGHeader::read(file).outcome() == JPEGHeader::Outcome::broken;
}

} // namespace

// A reader of the file, or of a buffer over the bytes.
struct QtImageSource::Reader {
    QBuffer buffer;
    QImageReader reader;
};

std::unique_ptr<QtImageSource> QtImageSource::open(const QString& path, QByteArray bytes)
{
    if (jpegHeaderBreaksOff(path, bytes))
        return nullptr;
    std::unique_ptr<QtImageSource> source(new QtImageSource(path, std::move(bytes)));
    const std::unique_ptr<Reader> opened = source->reader();
    QImageReader* reader = &opened->reader;
    if (!reader->canRead())
        return nullptr;
    source->format_ = reader->format();
    if (const QSize size = reader->size(); size.isValid() && !size.isEmpty())
        source->size_ = size;
    source->orientation_ = exifOrientationOfTransformation(reader->transformation());
    switch (reader->imageFormat()) {
    case QImage::Format_Invalid:
        break;
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_Grayscale16:
        source->depth_ = 16;
        break;
    default:
        source->depth_ = 8;
        break;
    }
    return source;
}

std::unique_ptr<QtImageSource::Reader> QtImageSource::reader() const
{
    auto reader = std::make_unique<Reader>();
    if (path_.isEmpty()) {
        reader->buffer.setData(bytes_);
        reader->buffer.open(QIODevice::ReadOnly);
        reader->reader.setDevice(&reader->buffer);
    } else {
        reader->reader.setFileName(path_);
    }
    reader->reader.setAllocationLimit(allocationLimitMegabytes);
    return reader;
}

QString QtImageSource::typeIdentifier() const
{
    if (format_ == "jpeg" || format_ == "jpg")
        return QStringLiteral("public.jpeg");
    if (format_ == "png")
        return QStringLiteral("public.png");
    if (format_ == "tiff" || format_ == "tif")
        return QStringLiteral("public.tiff");
    if (format_ == "webp")
        return QStringLiteral("org.webmproject.webp");
    if (format_ == "gif")
        return QStringLiteral("com.compuserve.gif");
    if (format_ == "bmp")
        return QStringLiteral("com.microsoft.bmp");
    return QString::fromLatin1(format_);
}

QImage QtImageSource::exifThumbnail(const ThumbnailOptions& options) const
{
    // Prepared outside the lock; a JPEG whose structure breaks off has no thumbnail to give.
    const Exiv2Input input = path_.isEmpty() ? Exiv2Input::ofBytes(bytes_) : Exiv2Input::ofFile(path_);
    if (input.isUnreadable())
        return {};
    const QByteArray thumbnail = withExiv2([&] {
        try {
            Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(Exiv2::BasicIo::AutoPtr(input.io().release()));
            if (!image.get())
                return QByteArray();
            image->readMetadata();
            const Exiv2::DataBuf data = Exiv2::ExifThumbC(image->exifData()).copy();
            return QByteArray(reinterpret_cast<const char*>(data.pData_), qsizetype(data.size_));
        } catch (const std::exception&) {
            return QByteArray();
        }
    });
    if (thumbnail.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(thumbnail);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(allocationLimitMegabytes);
    reader.setAutoTransform(false);
    QImage image = fitted(reader.read(), options.maxPixelSize);
    // The thumbnail stands as the main image is stored.
    if (!image.isNull() && options.withTransform && orientation_)
        image = ImageOrientationRenderer::rendered(image, EXIFOrientation::normal,
                                                   orientationFromEXIFValue(std::uint32_t(*orientation_)));
    return image;
}

QImage QtImageSource::thumbnail(const ThumbnailOptions& options) const
{
    const bool isJPEG = typeIdentifier() == u"public.jpeg";
    if (!options.fromImageAlways && isJPEG) {
        if (QImage image = exifThumbnail(options); !image.isNull())
            return image;
    }
    const std::unique_ptr<Reader> opened = this->reader();
    QImageReader* reader = &opened->reader;
    reader->setAutoTransform(options.withTransform);
    if (options.subsampleFactor && size_ && isJPEG) {
        // libjpeg decodes at the smallest of its scales that still reaches
        // the requested size, and only that is scaled smoothly to it. The
        // reader scales before it turns: a quarter turn swaps the sides the
        // bound applies to.
        const bool quarterTurn =
            options.withTransform && reader->transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize displayed = quarterTurn ? size_->transposed() : *size_;
        const QSize target = fittedSize(displayed, options.maxPixelSize);
        if (target != displayed)
            reader->setScaledSize(quarterTurn ? target.transposed() : target);
    }
    return fitted(reader->read(), options.maxPixelSize);
}

} // namespace kestrum
