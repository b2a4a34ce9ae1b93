#include "Kestrum/renditions/MediaImageDecoder.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/SpecialFile.h"
#include "Kestrum/metadata/Exiv2Access.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/renditions/ImageRenditionDecodeError.h"
#include "Kestrum/renditions/ImageRenditionTarget.h"
#include "Kestrum/renditions/LibRawHandle.h"
#include "Kestrum/renditions/MediaImageDecodeQueue.h"
#include "Kestrum/renditions/RawDecodingPreference.h"
#include "Kestrum/renditions/TIFFJPEGStrip.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTransform>

#include <exiv2/exiv2.hpp>
#include <libheif/heif.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kestrum::MediaImageDecoder {

namespace {

// Large enough for a 100-megapixel RGBA image; Qt's default refuses big photos.
constexpr int allocationLimitMegabytes = 1024;

// `size` shrunk to fit a square of `bound`, keeping its aspect ratio; the
// shorter side of a sliver keeps at least one pixel.
QSize fittedSize(QSize size, qint64 bound)
{
    if (!size.isValid() || bound <= 0 || std::max(size.width(), size.height()) <= bound)
        return size;
    const int side = int(std::min<qint64>(bound, std::numeric_limits<int>::max()));
    return size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage fitted(QImage image, qint64 bound)
{
    if (image.isNull() || bound <= 0 || std::max(image.width(), image.height()) <= bound)
        return image;
    return image.scaled(fittedSize(image.size(), bound), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// An EXIF orientation (1 to 8) applied to an image.
QImage oriented(const QImage& image, int orientation)
{
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.transformed(QTransform().rotate(180));
    case 4:
        return image.mirrored(false, true);
    case 5:
        return image.mirrored(true, false).transformed(QTransform().rotate(270));
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7:
        return image.mirrored(true, false).transformed(QTransform().rotate(90));
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

// LibRaw's flip code as an EXIF orientation. The code's bits: 1 mirrors
// left to right, 2 top to bottom, 4 swaps rows and columns (applied first).
int orientationOfFlip(int flip)
{
    switch (flip & 7) {
    case 1:
        return 2;
    case 2:
        return 4;
    case 3:
        return 3;
    case 4:
        return 5;
    case 5:
        return 8;
    case 6:
        return 6;
    case 7:
        return 7;
    default:
        return 1;
    }
}

// Asks `reader` for its image at the size that fits `bound` once turned as
// the reader will turn it, when that is smaller than the image. A JPEG is
// then decoded at the smallest of libjpeg's reduced scales (1/8 to 8/8 of
// each side) that still reaches that size, and only the reduced image is
// scaled smoothly to it; other formats are decoded whole and scaled.
void requestScaledRead(QImageReader& reader, qint64 bound)
{
    const QSize stored = reader.size();
    if (!stored.isValid())
        return;
    // The reader scales before it turns: a quarter turn swaps the sides the
    // bound applies to.
    const bool quarterTurn =
        reader.autoTransform() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize displayed = quarterTurn ? stored.transposed() : stored;
    const QSize target = fittedSize(displayed, bound);
    if (target != displayed)
        reader.setScaledSize(quarterTurn ? target.transposed() : target);
}

QImage decodeEncoded(const QByteArray& bytes, qint64 bound, bool autoTransform)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(autoTransform);
    reader.setAllocationLimit(allocationLimitMegabytes);
    requestScaledRead(reader, bound);
    return fitted(reader.read(), bound);
}

// An embedded preview fitted to `bound`, not turned. A preview kept as one
// JPEG strip of a TIFF directory (how DNG files keep their large preview,
// which the metadata library hands over wrapped in a TIFF) is decoded from
// the strip, and so scaled while it is decoded like any JPEG; the TIFF
// decoder, which decodes the whole image first, remains for other previews
// and for a strip that does not decode on its own.
QImage decodePreview(const QByteArray& bytes, qint64 bound)
{
    if (const std::optional<QByteArray> strip = tiffJPEGStrip(bytes)) {
        if (QImage image = decodeEncoded(*strip, bound, false); !image.isNull())
            return image;
    }
    return decodeEncoded(bytes, bound, false);
}

// Refuses what is not a regular file before any library opens it.
void requireRegularFile(const QString& path)
{
    if (isSpecialFile(path))
        throw ImageRenditionDecodeError::decodingFailed(path);
}

void checkCancelled(const MediaImageDecodeCancellation& cancellation)
{
    if (cancellation.isCancelled())
        throw ImageRenditionDecodeError::cancelled();
}

std::unique_ptr<LibRawHandle> openWithLibRaw(const QString& path)
{
    auto handle = std::make_unique<LibRawHandle>();
    if (!*handle || handle->open(path) != LIBRAW_SUCCESS)
        throw ImageRenditionDecodeError::decodingFailed(path);
    return handle;
}

// Opens the file with the metadata library, reads its EXIF orientation into
// `orientation` and hands the image to `use`, all under the library's lock.
// A file the library cannot read leaves both untouched.
template <typename Use> void readWithExiv2(const QString& path, int& orientation, const Use& use)
{
    withExiv2([&] {
        try {
            Exiv2::BasicIo::AutoPtr io(new Exiv2::FileIo(QFile::encodeName(path).toStdString()));
            Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(std::move(io));
            if (!image.get())
                return;
            image->readMetadata();
            const Exiv2::ExifData& exif = image->exifData();
            if (const auto found = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")); found != exif.end())
                orientation = int(found->toLong());
            use(*image);
        } catch (const std::exception&) {
        }
    });
}

// Where a TIFF-based file keeps a preview of `width` x `height` pixels as
// one self-contained JPEG strip (8-bit YCbCr or grey samples, compression 7,
// no shared tables, no tiles), as DNG files keep their large preview in a
// sub-directory.
struct OldJPEGStripLocation {
    qint64 offset = 0;
    qint64 length = 0;
};

std::optional<OldJPEGStripLocation> oldJpegStripOfPreview(const Exiv2::ExifData& exif, uint32_t width, uint32_t height)
{
    struct Directory {
        std::optional<long> width, height, compression, photometric, offset, length;
        int offsetCount = 0;
        bool eightBit = true;
        bool unsupported = false; // tiles or shared tables
    };
    std::map<std::string, Directory> directories;
    for (const Exiv2::Exifdatum& datum : exif) {
        const std::string group = datum.groupName();
        const bool imageDirectory = group.starts_with("Image") || group.starts_with("SubImage") ||
                                    group.starts_with("SubThumb") || group == "Thumbnail";
        if (!imageDirectory || datum.count() == 0)
            continue;
        Directory& directory = directories[group];
        switch (datum.tag()) {
        case 0x0100:
            directory.width = datum.toLong();
            break;
        case 0x0101:
            directory.height = datum.toLong();
            break;
        case 0x0102:
            for (long i = 0; i < long(datum.count()); ++i)
                directory.eightBit = directory.eightBit && datum.toLong(i) == 8;
            break;
        case 0x0103:
            directory.compression = datum.toLong();
            break;
        case 0x0106:
            directory.photometric = datum.toLong();
            break;
        case 0x0111:
            directory.offsetCount = int(datum.count());
            directory.offset = datum.toLong();
            break;
        case 0x0117:
            directory.length = datum.toLong();
            break;
        case 0x0144:
        case 0x015b:
            directory.unsupported = true;
            break;
        default:
            break;
        }
    }
    for (const auto& [name, d] : directories) {
        if (d.width == long(width) && d.height == long(height) && d.compression == 7 && d.eightBit && !d.unsupported &&
            (!d.photometric || d.photometric == 6 || d.photometric == 1) && d.offsetCount == 1 && d.offset &&
            d.length && *d.offset > 0 && *d.length > 4)
            return OldJPEGStripLocation{*d.offset, *d.length};
    }
    return std::nullopt;
}

// The bytes of `location` in the file, when the file starts with a TIFF
// header (so that its offsets count from the start of the file) and the
// bytes start a JPEG stream.
QByteArray oldReadJPEGStrip(const QString& path, const OldJPEGStripLocation& location)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || location.offset + location.length > file.size())
        return {};
    const QByteArray header = file.read(4);
    if ((header != QByteArrayView("II*\0", 4) && header != QByteArrayView("MM\0*", 4)) || !file.seek(location.offset))
        return {};
    QByteArray bytes = file.read(location.length);
    if (bytes.size() != location.length || uchar(bytes[0]) != 0xFF || uchar(bytes[1]) != 0xD8)
        return {};
    return bytes;
}

DecodedRawImage embeddedPreview(const QString& path, qint64 bound, EmbeddedPreviewSelection selection)
{
    QByteArray bytes;
    int orientation = 1;
    std::optional<OldJPEGStripLocation> strip;
    // With `useStrip`, a preview kept as one JPEG strip is only located: the
    // metadata library would copy it into a TIFF of its own, slowly.
    const auto readPreview = [&](bool useStrip) {
        readWithExiv2(path, orientation, [&](Exiv2::Image& image) {
            Exiv2::PreviewManager previews(image);
            Exiv2::PreviewPropertiesList list = previews.getPreviewProperties();
            if (list.empty())
                return;
            const auto longer = [](const Exiv2::PreviewProperties& p) { return std::max(p.width_, p.height_); };
            std::sort(list.begin(), list.end(), [&](const auto& a, const auto& b) { return longer(a) < longer(b); });
            const Exiv2::PreviewProperties* chosen = &list.front();
            if (selection == EmbeddedPreviewSelection::smallestSatisfyingTarget) {
                chosen = &list.back();
                for (const auto& candidate : list) {
                    if (qint64(longer(candidate)) >= bound) {
                        chosen = &candidate;
                        break;
                    }
                }
            }
            if (useStrip && chosen->mimeType_ == "image/tiff") {
                strip = oldJpegStripOfPreview(image.exifData(), chosen->width_, chosen->height_);
                if (strip)
                    return;
            }
            const Exiv2::PreviewImage preview = previews.getPreviewImage(*chosen);
            bytes = QByteArray(reinterpret_cast<const char*>(preview.pData()), qsizetype(preview.size()));
        });
    };
    readPreview(true);
    std::optional<QImage> fromStrip;
    if (strip) {
        // Read outside the metadata library's lock; anything unexpected
        // there goes back to the library's own copy of the preview.
        if (const QByteArray jpeg = oldReadJPEGStrip(path, *strip); !jpeg.isEmpty()) {
            if (QImage image = decodeEncoded(jpeg, bound, false); !image.isNull())
                fromStrip = std::move(image);
        }
        if (!fromStrip)
            readPreview(false);
    }
    if (fromStrip)
        return DecodedRawImage{oriented(*fromStrip, orientation), std::nullopt};
    if (bytes.isEmpty()) {
        // LibRaw's one thumbnail, when the metadata library lists none.
        try {
            const std::unique_ptr<LibRawHandle> rawHandle = openWithLibRaw(path);
    LibRawHandle& raw = *rawHandle;
            if (libraw_unpack_thumb(raw.get()) == LIBRAW_SUCCESS && raw->thumbnail.tformat == LIBRAW_THUMBNAIL_JPEG) {
                bytes = QByteArray(raw->thumbnail.thumb, int(raw->thumbnail.tlength));
                orientation = orientationOfFlip(raw->sizes.flip);
            }
        } catch (const ImageRenditionDecodeError&) {
        }
    }
    if (bytes.isEmpty())
        throw ImageRenditionDecodeError::noEmbeddedPreview(path);
    QImage image = decodePreview(bytes, bound);
    if (image.isNull())
        throw ImageRenditionDecodeError::decodingFailed(path);
    return DecodedRawImage{oriented(image, orientation), std::nullopt};
}

DecodedRawImage libRawThumbnail(const QString& path, qint64 bound)
{
    const std::unique_ptr<LibRawHandle> rawHandle = openWithLibRaw(path);
    LibRawHandle& raw = *rawHandle;
    if (libraw_unpack_thumb(raw.get()) != LIBRAW_SUCCESS)
        throw ImageRenditionDecodeError::decodingFailed(path);
    QImage image;
    if (raw->thumbnail.tformat == LIBRAW_THUMBNAIL_JPEG) {
        // The JPEG as stored. LibRaw's in-memory copy would add an EXIF
        // header to one that has none, stamped through localtime(), whose
        // one static result is shared by every decode thread; the header is
        // not needed, the orientation comes from the flip.
        if (!raw->thumbnail.thumb || raw->thumbnail.tlength == 0)
            throw ImageRenditionDecodeError::decodingFailed(path);
        image = decodeEncoded(QByteArray(raw->thumbnail.thumb, qsizetype(raw->thumbnail.tlength)), bound, false);
    } else {
        int error = 0;
        std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> thumb(
            libraw_dcraw_make_mem_thumb(raw.get(), &error), libraw_dcraw_clear_mem);
        if (!thumb)
            throw ImageRenditionDecodeError::decodingFailed(path);
        if (thumb->type == LIBRAW_IMAGE_JPEG) {
            image = decodeEncoded(QByteArray(reinterpret_cast<const char*>(thumb->data), int(thumb->data_size)), bound,
                                  false);
        } else if (thumb->colors == 3 && thumb->bits == 8) {
            image = QImage(thumb->data, thumb->width, thumb->height, thumb->width * 3, QImage::Format_RGB888).copy();
            image = fitted(image, bound);
        }
    }
    if (image.isNull())
        throw ImageRenditionDecodeError::decodingFailed(path);
    return DecodedRawImage{oriented(image, orientationOfFlip(raw->sizes.flip)), std::nullopt};
}

DecodedRawImage libRawDemosaic(const QString& path, qint64 bound, LibRawDemosaicSize size,
                               const MediaImageDecodeCancellation& cancellation)
{
    const std::unique_ptr<LibRawHandle> rawHandle = openWithLibRaw(path);
    LibRawHandle& raw = *rawHandle;
    const int largerSide = std::max<int>(raw->sizes.raw_width, raw->sizes.raw_height);
    const bool half =
        size == LibRawDemosaicSize::half || (size == LibRawDemosaicSize::adaptive && qint64(largerSide / 2) >= bound);
    raw->params.half_size = half ? 1 : 0;
    raw->params.use_camera_wb = 1;
    raw->params.output_bps = 8;
    libraw_set_progress_handler(
        raw.get(),
        [](void* data, enum LibRaw_progress, int, int) -> int {
            return static_cast<const MediaImageDecodeCancellation*>(data)->isCancelled() ? 1 : 0;
        },
        const_cast<MediaImageDecodeCancellation*>(&cancellation));
    if (libraw_unpack(raw.get()) != LIBRAW_SUCCESS)
        throw ImageRenditionDecodeError::decodingFailed(path);
    checkCancelled(cancellation);
    const int processed = libraw_dcraw_process(raw.get());
    checkCancelled(cancellation);
    if (processed != LIBRAW_SUCCESS)
        throw ImageRenditionDecodeError::decodingFailed(path);
    int error = 0;
    std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> output(
        libraw_dcraw_make_mem_image(raw.get(), &error), libraw_dcraw_clear_mem);
    if (!output || output->colors != 3 || output->bits != 8)
        throw ImageRenditionDecodeError::decodingFailed(path);
    const QImage image =
        QImage(output->data, output->width, output->height, output->width * 3, QImage::Format_RGB888).copy();
    if (image.isNull())
        throw ImageRenditionDecodeError::decodingFailed(path);
    const bool quarterTurn = raw->sizes.flip & 4;
    const QSizeF source =
        quarterTurn ? QSizeF(raw->sizes.height, raw->sizes.width) : QSizeF(raw->sizes.width, raw->sizes.height);
    return DecodedRawImage{fitted(image, bound), source};
}

bool isHEIFPath(const QString& path)
{
    const QString extension = pathExtension(path).toLower();
    return extension == u"heic" || extension == u"heif" || extension == u"hif" || extension == u"avif";
}

QImage decodeHEIF(heif_context* context, const QString& path, qint64 bound, ProcessedImageDecodingPreference preference)
{
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(context, &primary).code != heif_error_Ok)
        throw ImageRenditionDecodeError::decodingFailed(path);
    std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> handle(primary, heif_image_handle_release);
    heif_image_handle* chosen = handle.get();
    std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> thumbnail(nullptr,
                                                                                     heif_image_handle_release);
    if (preference == ProcessedImageDecodingPreference::embeddedThumbnail &&
        heif_image_handle_get_luma_bits_per_pixel(handle.get()) <= 8 &&
        heif_image_handle_get_number_of_thumbnails(handle.get()) > 0) {
        heif_item_id id = 0;
        heif_image_handle* found = nullptr;
        if (heif_image_handle_get_list_of_thumbnail_IDs(handle.get(), &id, 1) == 1 &&
            heif_image_handle_get_thumbnail(handle.get(), id, &found).code == heif_error_Ok) {
            thumbnail.reset(found);
            // A thumbnail too small for the bound is no use.
            if (std::max(heif_image_handle_get_width(found), heif_image_handle_get_height(found)) >= bound)
                chosen = found;
        }
    }
    heif_image* decoded = nullptr;
    if (heif_decode_image(chosen, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
        heif_error_Ok)
        throw ImageRenditionDecodeError::decodingFailed(path);
    std::unique_ptr<heif_image, void (*)(const heif_image*)> image(decoded, heif_image_release);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!plane)
        throw ImageRenditionDecodeError::decodingFailed(path);
    const QImage view(plane, heif_image_get_width(image.get(), heif_channel_interleaved),
                      heif_image_get_height(image.get(), heif_channel_interleaved), stride, QImage::Format_RGBA8888);
    QImage copy = view.copy();
    if (copy.isNull())
        throw ImageRenditionDecodeError::decodingFailed(path);
    return fitted(std::move(copy), bound);
}

// The thumbnail the file's EXIF carries, turned as the image is; null when
// there is none.
QImage exifThumbnail(const QString& path, qint64 bound)
{
    QByteArray bytes;
    int orientation = 1;
    readWithExiv2(path, orientation, [&](Exiv2::Image& image) {
        const Exiv2::DataBuf thumbnail = Exiv2::ExifThumbC(image.exifData()).copy();
        if (thumbnail.size_ > 0)
            bytes = QByteArray(reinterpret_cast<const char*>(thumbnail.pData_), qsizetype(thumbnail.size_));
    });
    if (bytes.isEmpty())
        return {};
    return oriented(decodeEncoded(bytes, bound, false), orientation);
}

QImage decodeWithReader(QImageReader& reader, const QString& path, qint64 bound)
{
    reader.setAutoTransform(true);
    reader.setAllocationLimit(allocationLimitMegabytes);
    requestScaledRead(reader, bound);
    QImage image = reader.read();
    if (image.isNull())
        throw ImageRenditionDecodeError::decodingFailed(path);
    return fitted(image, bound);
}

} // namespace

QString rawDecodeStepName(RawDecodeStep step)
{
    switch (step) {
    case RawDecodeStep::embeddedPreview:
        return QStringLiteral("Embedded Preview");
    case RawDecodeStep::appleRAW:
        return QStringLiteral("Apple RAW (Core Image)");
    case RawDecodeStep::imageIOThumbnail:
        return QStringLiteral("ImageIO Thumbnail");
    case RawDecodeStep::libRawDemosaic:
        break;
    }
    return QStringLiteral("LibRaw Demosaic");
}

std::vector<RawDecodeStep> rawDecodeChain(const ImageRenditionTarget& target, const RawDecodingPreference& preference,
                                          EmbeddedPreviewSelection, LibRawDemosaicSize, bool embeddedPreviewFirst)
{
    const bool thumbnail = target.kind() == ImageRenditionTarget::Kind::thumbnail;
    std::vector<RawDecodeStep> chain =
        thumbnail ? std::vector{RawDecodeStep::embeddedPreview, RawDecodeStep::imageIOThumbnail,
                                RawDecodeStep::libRawDemosaic, RawDecodeStep::appleRAW}
                  : std::vector{RawDecodeStep::appleRAW, RawDecodeStep::libRawDemosaic, RawDecodeStep::embeddedPreview,
                                RawDecodeStep::imageIOThumbnail};
    RawDecodeStep preferred = RawDecodeStep::embeddedPreview;
    switch (preference.kind()) {
    case RawDecodingPreference::Kind::embeddedPreview:
        preferred = RawDecodeStep::embeddedPreview;
        break;
    case RawDecodingPreference::Kind::imageIO:
        preferred = RawDecodeStep::imageIOThumbnail;
        break;
    case RawDecodingPreference::Kind::appleRAW:
        preferred = RawDecodeStep::appleRAW;
        break;
    case RawDecodingPreference::Kind::libRawDemosaic:
        preferred = RawDecodeStep::libRawDemosaic;
        break;
    }
    const auto moveToFront = [&](RawDecodeStep step) {
        std::erase(chain, step);
        chain.insert(chain.begin(), step);
    };
    moveToFront(preferred);
    if (embeddedPreviewFirst && !thumbnail)
        moveToFront(RawDecodeStep::embeddedPreview);
    return chain;
}

DecodedRawImage decodeRAW(const QString& path, qint64 bound, const ImageRenditionTarget&, const RawDecodingPreference&,
                          const std::vector<RawDecodeStep>& steps, EmbeddedPreviewSelection previewSelection,
                          LibRawDemosaicSize demosaicSize, const MediaImageDecodeCancellation& cancellation)
{
    requireRegularFile(path);
    std::exception_ptr lastFailure;
    for (const RawDecodeStep step : steps) {
        checkCancelled(cancellation);
        try {
            switch (step) {
            case RawDecodeStep::embeddedPreview:
                return embeddedPreview(path, bound, previewSelection);
            case RawDecodeStep::appleRAW:
                // There is no platform RAW decoder here: the chain moves on.
                throw ImageRenditionDecodeError::decodingFailed(path);
            case RawDecodeStep::imageIOThumbnail:
                return libRawThumbnail(path, bound);
            case RawDecodeStep::libRawDemosaic:
                return libRawDemosaic(path, bound, demosaicSize, cancellation);
            }
        } catch (const ImageRenditionDecodeError& error) {
            if (error.kind == ImageRenditionDecodeError::Kind::cancelled)
                throw;
            qCDebug(lcMediaEndpoint, "RAW decode step %s failed for %s: %s", qUtf8Printable(rawDecodeStepName(step)),
                    qUtf8Printable(lastPathComponent(path)), qUtf8Printable(error.message()));
            lastFailure = std::current_exception();
        }
    }
    if (lastFailure)
        std::rethrow_exception(lastFailure);
    throw ImageRenditionDecodeError::decodingFailed(path);
}

QImage processedThumbnail(const QString& path, qint64 bound, ProcessedImageDecodingPreference preference,
                          const MediaImageDecodeCancellation* cancellation)
{
    requireRegularFile(path);
    if (cancellation)
        checkCancelled(*cancellation);
    if (isHEIFPath(path)) {
        std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), heif_context_free);
        if (heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr).code !=
            heif_error_Ok)
            throw ImageRenditionDecodeError::decodingFailed(path);
        return decodeHEIF(context.get(), path, bound, preference);
    }
    if (preference == ProcessedImageDecodingPreference::embeddedThumbnail) {
        if (QImage thumbnail = exifThumbnail(path, bound); !thumbnail.isNull())
            return thumbnail;
    }
    QImageReader reader(path);
    return decodeWithReader(reader, path, bound);
}

QImage processedThumbnailFromFileData(const QString& path, qint64 bound, ProcessedImageDecodingPreference preference)
{
    requireRegularFile(path);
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
        if (count < 0) {
            const int error = errno;
            ::close(descriptor);
            throw std::system_error(error, std::generic_category(), encoded.toStdString());
        }
        if (count == 0)
            break;
        bytes.append(chunk, qsizetype(count));
    }
    // Keep the page cache free of a file read once over the network.
    ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
    ::close(descriptor);
    if (isHEIFPath(path)) {
        std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), heif_context_free);
        if (heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()), nullptr)
                .code != heif_error_Ok)
            throw ImageRenditionDecodeError::decodingFailed(path);
        return decodeHEIF(context.get(), path, bound, preference);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return decodeWithReader(reader, path, bound);
}

QImage decodeVideoFrame(const QString& path, qint64 bound, const std::stop_token& stop)
{
    requireRegularFile(path);
    checkCancellation(stop);
    const QByteArray encoded = QFile::encodeName(path);
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, encoded.constData(), nullptr, nullptr) < 0)
        throw ImageRenditionDecodeError::decodingFailed(path);
    const std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> format(&opened, avformat_close_input);
    if (avformat_find_stream_info(opened, nullptr) < 0)
        throw ImageRenditionDecodeError::decodingFailed(path);
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(opened, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec)
        throw ImageRenditionDecodeError::decodingFailed(path);
    AVStream* stream = opened->streams[index];
    AVCodecContext* allocated = avcodec_alloc_context3(codec);
    const std::unique_ptr<AVCodecContext*, void (*)(AVCodecContext**)> context(&allocated, avcodec_free_context);
    if (!allocated || avcodec_parameters_to_context(allocated, stream->codecpar) < 0 ||
        avcodec_open2(allocated, codec, nullptr) < 0)
        throw ImageRenditionDecodeError::decodingFailed(path);

    const int64_t target = av_rescale_q(AV_TIME_BASE, AV_TIME_BASE_Q, stream->time_base);
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    av_seek_frame(opened, index, start + target, AVSEEK_FLAG_BACKWARD);

    std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> chosen(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    bool haveFrame = false;
    bool reached = false;
    const auto drain = [&] {
        while (avcodec_receive_frame(allocated, frame.get()) == 0) {
            av_frame_unref(chosen.get());
            av_frame_move_ref(chosen.get(), frame.get());
            haveFrame = true;
            const int64_t pts = chosen->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE || pts >= start + target) {
                reached = true;
                return;
            }
        }
    };
    while (!reached && av_read_frame(opened, packet.get()) >= 0) {
        if (stop.stop_requested()) {
            av_packet_unref(packet.get());
            throw CancellationError();
        }
        if (packet->stream_index == index && avcodec_send_packet(allocated, packet.get()) >= 0)
            drain();
        av_packet_unref(packet.get());
    }
    if (!reached) {
        avcodec_send_packet(allocated, nullptr);
        drain();
    }
    if (!haveFrame || chosen->width <= 0 || chosen->height <= 0)
        throw ImageRenditionDecodeError::decodingFailed(path);

    double rotation = 0;
    size_t sideDataSize = 0;
    if (const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &sideDataSize);
        matrix && sideDataSize >= 9 * sizeof(int32_t)) {
        rotation = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
        if (std::isnan(rotation))
            rotation = 0;
    }
    const bool quarterTurn = std::lround(std::abs(rotation)) % 180 == 90;
    // Fit the displayed frame: scale the stored one with its sides swapped for a quarter turn.
    QSize displayed =
        fittedSize(quarterTurn ? QSize(chosen->height, chosen->width) : QSize(chosen->width, chosen->height), bound);
    const QSize scaled = quarterTurn ? displayed.transposed() : displayed;
    SwsContext* scaler = sws_getContext(chosen->width, chosen->height, AVPixelFormat(chosen->format), scaled.width(),
                                        scaled.height(), AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler)
        throw ImageRenditionDecodeError::decodingFailed(path);
    QImage image(scaled, QImage::Format_RGBA8888);
    if (image.isNull()) {
        sws_freeContext(scaler);
        throw ImageRenditionDecodeError::decodingFailed(path);
    }
    uint8_t* destination[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int destinationStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler, chosen->data, chosen->linesize, 0, chosen->height, destination, destinationStride);
    sws_freeContext(scaler);
    if (rotation != 0)
        image = image.transformed(QTransform().rotate(-rotation));
    return image;
}

} // namespace kestrum::MediaImageDecoder
