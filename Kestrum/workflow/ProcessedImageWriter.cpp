#include "Kestrum/workflow/ProcessedImageWriter.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/metadata/Exiv2Access.h"
#include "Kestrum/workflow/WorkflowProcessingError.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageWriter>
#include <QSaveFile>

#include <exiv2/exiv2.hpp>
#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kestrum {

namespace {

enum class OutputFormat { jpeg, png, tiff, heic };

OutputFormat outputFormat(const QString& extension)
{
    const QString lower = extension.toLower();
    if (lower == u"png")
        return OutputFormat::png;
    if (lower == u"tif" || lower == u"tiff")
        return OutputFormat::tiff;
    if (lower == u"heic" || lower == u"heif" || lower == u"hif")
        return OutputFormat::heic;
    return OutputFormat::jpeg;
}

WorkflowProcessingError couldNotWrite()
{
    return WorkflowProcessingError::failed(QStringLiteral("Could not write image"));
}

int qualityPercent(double quality)
{
    if (!std::isfinite(quality))
        return 90;
    return int(std::lround(std::clamp(quality, 0.0, 1.0) * 100.0));
}

// The descriptive tags of the main image directory that make sense on a new
// file; everything else there describes the source's own pixel layout.
bool isCarriedImageTag(const std::string& tag)
{
    static const char* const carried[] = {"Make",        "Model",         "Software",         "DateTime",
                                          "Artist",      "Copyright",     "ImageDescription", "XResolution",
                                          "YResolution", "ResolutionUnit"};
    return std::any_of(std::begin(carried), std::end(carried), [&](const char* name) { return tag == name; });
}

// The EXIF of `sourceFile` that belongs on the written image; empty when the
// file has none or cannot be read. Runs under the exiv2 lock, as does
// everything done with its result.
Exiv2::ExifData carriedEXIF(const std::optional<QUrl>& sourceFile, const QImage& image, int orientation)
{
    Exiv2::ExifData carried;
    if (sourceFile && sourceFile->isLocalFile()) {
        try {
            auto source = Exiv2::ImageFactory::open(QFile::encodeName(sourceFile->toLocalFile()).toStdString());
            if (source.get()) {
                source->readMetadata();
                for (const Exiv2::Exifdatum& datum : source->exifData()) {
                    const std::string group = datum.groupName();
                    const bool keep = (group == "Photo" && datum.tagName() != "MakerNote") || group == "GPSInfo" ||
                                      (group == "Image" && isCarriedImageTag(datum.tagName()));
                    if (keep)
                        carried.add(datum);
                }
            }
        } catch (const std::exception& error) {
            qCWarning(lcMediaEndpoint, "Could not read the properties of the source image: %s", error.what());
            carried.clear();
        }
    }
    carried["Exif.Image.Orientation"] = uint16_t(std::clamp(orientation, 1, 8));
    carried["Exif.Photo.PixelXDimension"] = uint32_t(image.width());
    carried["Exif.Photo.PixelYDimension"] = uint32_t(image.height());
    // 1 is sRGB; other spaces are "uncalibrated" and named by the embedded profile.
    const bool isSRGB = !image.colorSpace().isValid() || image.colorSpace() == QColorSpace(QColorSpace::SRgb);
    carried["Exif.Photo.ColorSpace"] = uint16_t(isSRGB ? 1 : 0xFFFF);
    return carried;
}

// `encoded` (JPEG, PNG or TIFF) with the carried EXIF written into it; the
// bytes as they were when exiv2 cannot write them.
QByteArray withEXIF(const QByteArray& encoded, const std::optional<QUrl>& sourceFile, const QImage& image,
                    int orientation)
{
    try {
        return withExiv2([&] {
            const Exiv2::ExifData exif = carriedEXIF(sourceFile, image, orientation);
            auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(encoded.constData()),
                                                   long(encoded.size()));
            if (!image.get())
                return encoded;
            image->readMetadata();
            image->setExifData(exif);
            image->writeMetadata();
            Exiv2::BasicIo& io = image->io();
            io.seek(0, Exiv2::BasicIo::beg);
            const Exiv2::DataBuf data = io.read(long(io.size()));
            return QByteArray(reinterpret_cast<const char*>(data.pData_), qsizetype(data.size_));
        });
    } catch (const std::exception& error) {
        qCWarning(lcMediaEndpoint, "Could not carry the image properties over: %s", error.what());
        return encoded;
    }
}

QByteArray encodeWithQt(const QImage& image, OutputFormat format, double quality)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const char* name = format == OutputFormat::png ? "png" : format == OutputFormat::tiff ? "tiff" : "jpeg";
    QImageWriter writer(&buffer, name);
    if (format == OutputFormat::jpeg)
        writer.setQuality(qualityPercent(quality));
    // JPEG has no alpha; Qt would fill it with black otherwise.
    const QImage source =
        format == OutputFormat::jpeg && image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image;
    if (!writer.write(source))
        throw couldNotWrite();
    return buffer.data();
}

struct HeifContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifEncoderRelease {
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
struct HeifImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct HeifHandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};

heif_error appendToBuffer(heif_context*, const void* data, size_t size, void* userdata)
{
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

QByteArray encodeHEIC(const QImage& source, double quality, const QByteArray& exif)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    if (image.isNull())
        throw couldNotWrite();
    std::unique_ptr<heif_context, HeifContextFree> context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder).code != heif_error_Ok)
        throw couldNotWrite();
    std::unique_ptr<heif_encoder, HeifEncoderRelease> encoder(rawEncoder);
    heif_encoder_set_lossy_quality(encoder.get(), qualityPercent(quality));

    heif_image* rawImage = nullptr;
    if (heif_image_create(image.width(), image.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &rawImage)
            .code != heif_error_Ok)
        throw couldNotWrite();
    std::unique_ptr<heif_image, HeifImageRelease> heifImage(rawImage);
    if (heif_image_add_plane(heifImage.get(), heif_channel_interleaved, image.width(), image.height(), 8).code !=
        heif_error_Ok)
        throw couldNotWrite();
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(heifImage.get(), heif_channel_interleaved, &stride);
    if (!plane)
        throw couldNotWrite();
    const size_t rowBytes = size_t(image.width()) * 3;
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), rowBytes, plane + size_t(y) * size_t(stride));
    const QByteArray profile = source.colorSpace().isValid() ? source.colorSpace().iccProfile() : QByteArray();
    if (!profile.isEmpty())
        heif_image_set_raw_color_profile(heifImage.get(), "prof", profile.constData(), size_t(profile.size()));

    heif_image_handle* rawHandle = nullptr;
    if (heif_context_encode_image(context.get(), heifImage.get(), encoder.get(), nullptr, &rawHandle).code !=
        heif_error_Ok)
        throw couldNotWrite();
    std::unique_ptr<heif_image_handle, HeifHandleRelease> handle(rawHandle);
    if (!exif.isEmpty())
        heif_context_add_exif_metadata(context.get(), handle.get(), exif.constData(), int(exif.size()));

    QByteArray bytes;
    heif_writer writer{1, appendToBuffer};
    if (heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok || bytes.isEmpty())
        throw couldNotWrite();
    return bytes;
}

void writeFile(const QUrl& outputFile, const QByteArray& bytes)
{
    QSaveFile file(outputFile.toLocalFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw couldNotWrite();
}

} // namespace

void writeProcessedImage(const QImage& image, const QUrl& outputFile, const QString& fileExtension, double quality,
                         const std::optional<QUrl>& sourceFile, int orientation)
{
    if (image.isNull() || !outputFile.isLocalFile())
        throw couldNotWrite();
    const OutputFormat format = outputFormat(fileExtension);
    if (format == OutputFormat::heic) {
        // The carried EXIF as a TIFF structure, which HEIF stores as it is.
        const QByteArray exif = withExiv2([&] {
            try {
                Exiv2::Blob blob;
                Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, carriedEXIF(sourceFile, image, orientation));
                return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
            } catch (const std::exception& error) {
                qCWarning(lcMediaEndpoint, "Could not carry the image properties over: %s", error.what());
                return QByteArray();
            }
        });
        writeFile(outputFile, encodeHEIC(image, quality, exif));
        return;
    }
    writeFile(outputFile, withEXIF(encodeWithQt(image, format, quality), sourceFile, image, orientation));
}

} // namespace kestrum
