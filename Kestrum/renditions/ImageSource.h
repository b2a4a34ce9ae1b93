#pragma once

// An encoded image, from a file or from bytes in memory, that can tell its
// type, size, orientation and bit depth without decoding its pixels and
// can make bounded thumbnails of itself. One kind of source per library:
// Qt's image readers (JPEG with libjpeg-turbo's scaled decoding, PNG,
// TIFF, WebP, GIF, BMP), libheif (HEIF, HEIC, AVIF) and libjxl (JPEG XL).
// The kind is chosen by the data's signature, not by the file's name.
//
// Nothing is cached: every thumbnail decodes anew. A source may be used
// from one thread at a time; any number of sources may be used at once.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace kestrum {

class ImageSource {
public:
    struct ThumbnailOptions {
        // The longer side of the thumbnail at most; below 1, the whole image.
        qint64 maxPixelSize = 0;
        // Whether the thumbnail is turned as the file's orientation says.
        bool withTransform = true;
        // Whether the thumbnail is always made from the full image; when
        // false, the file's own thumbnail is used when it has one.
        bool fromImageAlways = true;
        // Decode at 1/2, 1/4 or 1/8 of the size where the codec can.
        std::optional<int> subsampleFactor;
    };

    // The most memory one decoded image may take. Qt's own default refuses
    // large photos; a 100-megapixel RGBA image takes 400 MB.
    static constexpr int allocationLimitMegabytes = 1024;

    // The source of the local file at `path`; nothing when no decoder reads
    // it (or it is not a regular file).
    static std::unique_ptr<ImageSource> fromFile(const QString& path);
    // The source of encoded bytes.
    static std::unique_ptr<ImageSource> fromData(QByteArray bytes);

    virtual ~ImageSource() = default;

    // The uniform type of the data: "public.jpeg", "public.png",
    // "public.tiff", "org.webmproject.webp", "com.compuserve.gif",
    // "com.microsoft.bmp", "public.heic", "public.heif", "public.avif",
    // "public.jpeg-xl", or the reader's format name for others.
    virtual QString typeIdentifier() const = 0;
    // The width and height of the first image as stored.
    virtual std::optional<QSize> pixelSize() const = 0;
    // The EXIF orientation (1 to 8) the first image records, when any.
    virtual std::optional<int> orientation() const = 0;
    // Bits per colour component, when known.
    virtual std::optional<int> depth() const = 0;
    // A thumbnail of the first image; a null image on failure.
    virtual QImage thumbnail(const ThumbnailOptions& options) const = 0;

    // `size` shrunk to fit a square of `bound` with its aspect ratio kept
    // (each side at least one pixel); unchanged when it fits already or the
    // bound is below 1.
    static QSize fittedSize(QSize size, qint64 bound);
    // `image` scaled smoothly to fittedSize(); the image itself when it fits.
    static QImage fitted(const QImage& image, qint64 bound);
};

} // namespace kestrum
