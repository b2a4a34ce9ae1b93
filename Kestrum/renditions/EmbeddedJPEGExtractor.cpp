#include "Kestrum/renditions/EmbeddedJPEGExtractor.h"

#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/metadata/EXIFPatch.h"
#include "Kestrum/metadata/EXIFReader.h"
#include "Kestrum/metadata/Exiv2Access.h"
#include "Kestrum/metadata/Exiv2EXIFWriter.h"
#include "Kestrum/model/EngineLoggers.h"
#include "Kestrum/renditions/EmbeddedJPEGExtractionError.h"
#include "Kestrum/renditions/MediaImageDecodeQueue.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <exiv2/exiv2.hpp>
#include <libraw/libraw.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace kestrum::EmbeddedJPEGExtractor {

namespace {

enum class Exiv2Outcome { unreadable, noPreview, found };

bool looksLikeJPEG(const QByteArray& bytes)
{
    return bytes.size() > 4 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8;
}

// A JPEG kept as the one strip of a reduced-resolution directory, where DNG
// files keep their larger previews: exiv2 lists those as TIFF previews, so
// they are found here by their tags.
struct JPEGStrip {
    qint64 area = 0;
    qint64 offset = 0;
    qint64 length = 0;
};

std::optional<qint64> tagNumber(const Exiv2::ExifData& exif, const std::string& key)
{
    try {
        const auto found = exif.findKey(Exiv2::ExifKey(key));
        if (found == exif.end() || found->count() != 1)
            return std::nullopt;
        return qint64(found->toLong());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<JPEGStrip> largestJPEGStrip(const Exiv2::ExifData& exif)
{
    std::optional<JPEGStrip> largest;
    const char* groups[] = {"Image",     "Image2",    "SubImage1", "SubImage2", "SubImage3", "SubImage4",
                            "SubImage5", "SubImage6", "SubImage7", "SubImage8", "SubImage9"};
    for (const char* group : groups) {
        const std::string prefix = std::string("Exif.") + group + '.';
        // A preview in colour (YCbCr or RGB), not the CFA or linear image data
        // that DNG compresses the same way.
        const auto photometric = tagNumber(exif, prefix + "PhotometricInterpretation");
        if (tagNumber(exif, prefix + "NewSubfileType") != 1 || tagNumber(exif, prefix + "Compression") != 7 ||
            (photometric != 6 && photometric != 2))
            continue;
        const auto offset = tagNumber(exif, prefix + "StripOffsets");
        const auto length = tagNumber(exif, prefix + "StripByteCounts");
        const auto width = tagNumber(exif, prefix + "ImageWidth");
        const auto height = tagNumber(exif, prefix + "ImageLength");
        if (!offset || !length || !width || !height || *offset <= 0 || *length <= 4 || *width <= 0 || *height <= 0)
            continue;
        const JPEGStrip strip{*width * *height, *offset, *length};
        if (!largest || strip.area > largest->area)
            largest = strip;
    }
    return largest;
}

QByteArray readRange(const QByteArray& path, qint64 offset, qint64 length)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly) || offset + length > file.size() || !file.seek(offset))
        return {};
    return file.read(length);
}

// The largest JPEG preview of the file: exiv2's preview list, and the JPEG
// strips it lists as TIFF previews.
Exiv2Outcome exiv2Preview(const QByteArray& path, QByteArray& bytes)
{
    return withExiv2([&] {
        try {
            auto image = Exiv2::ImageFactory::open(path.toStdString());
            if (!image.get())
                return Exiv2Outcome::unreadable;
            image->readMetadata();
            Exiv2::PreviewManager previews(*image);
            const Exiv2::PreviewPropertiesList list = previews.getPreviewProperties();
            const Exiv2::PreviewProperties* largest = nullptr;
            for (const auto& properties : list) {
                if (properties.mimeType_ != "image/jpeg")
                    continue;
                const auto area = qint64(properties.width_) * qint64(properties.height_);
                if (!largest || area > qint64(largest->width_) * qint64(largest->height_) ||
                    (area == qint64(largest->width_) * qint64(largest->height_) && properties.size_ > largest->size_))
                    largest = &properties;
            }
            const qint64 listedArea = largest ? qint64(largest->width_) * qint64(largest->height_) : -1;
            if (const auto strip = largestJPEGStrip(image->exifData()); strip && strip->area > listedArea) {
                const QByteArray stripBytes = readRange(path, strip->offset, strip->length);
                if (looksLikeJPEG(stripBytes)) {
                    bytes = stripBytes;
                    return Exiv2Outcome::found;
                }
            }
            if (!largest)
                return Exiv2Outcome::noPreview;
            const Exiv2::PreviewImage preview = previews.getPreviewImage(*largest);
            bytes = QByteArray(reinterpret_cast<const char*>(preview.pData()), qsizetype(preview.size()));
            return looksLikeJPEG(bytes) ? Exiv2Outcome::found : Exiv2Outcome::noPreview;
        } catch (const std::exception& error) {
            qCDebug(lcMediaEndpoint, "exiv2 could not list the previews of a RAW file: %s", error.what());
            return Exiv2Outcome::unreadable;
        }
    });
}

struct LibRawCloser {
    void operator()(libraw_data_t* data) const { libraw_close(data); }
};

// LibRaw's one thumbnail when it is a JPEG. Returns false when LibRaw cannot
// open the file at all.
bool libRawThumbnail(const QByteArray& path, QByteArray& bytes)
{
    std::unique_ptr<libraw_data_t, LibRawCloser> raw(libraw_init(0));
    if (!raw || libraw_open_file(raw.get(), path.constData()) != LIBRAW_SUCCESS)
        return false;
    if (libraw_unpack_thumb(raw.get()) == LIBRAW_SUCCESS && raw->thumbnail.tformat == LIBRAW_THUMBNAIL_JPEG &&
        raw->thumbnail.thumb && raw->thumbnail.tlength > 0) {
        const QByteArray thumb(raw->thumbnail.thumb, qsizetype(raw->thumbnail.tlength));
        if (looksLikeJPEG(thumb))
            bytes = thumb;
    }
    return true;
}

[[noreturn]] void throwPOSIX(int error, const QString& path)
{
    throw std::system_error(error, std::generic_category(), QFile::encodeName(path).toStdString());
}

// `bytes` into `path`, through a sibling temporary file renamed over it.
void replaceFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    const QString temporary = info.absolutePath() + QStringLiteral("/.vantrel-") +
                              QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jpg");
    const QByteArray encodedTemporary = QFile::encodeName(temporary);
    const int descriptor = ::open(encodedTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0)
        throwPOSIX(errno, path);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            const int error = count < 0 ? errno : EIO;
            ::close(descriptor);
            ::unlink(encodedTemporary.constData());
            throwPOSIX(error, path);
        }
        written += count;
    }
    if (::close(descriptor) != 0) {
        const int error = errno;
        ::unlink(encodedTemporary.constData());
        throwPOSIX(error, path);
    }
    if (::rename(encodedTemporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(encodedTemporary.constData());
        throwPOSIX(error, path);
    }
}

bool differs(const CaptureTimestamp& wanted, const std::optional<CaptureTimestamp>& written)
{
    if (!written)
        return true;
    return wanted.date != written->date || wanted.utcOffset != written->utcOffset;
}

bool turnsOrMirrors(const std::optional<EXIFOrientation>& orientation)
{
    return orientation && *orientation != EXIFOrientation::normal && *orientation != EXIFOrientation::unknown;
}

// Whether the JPEG's own EXIF names an orientation at all.
bool hasOrientationTag(const QUrl& jpegFile)
{
    return withExiv2([&] {
        try {
            auto image = Exiv2::ImageFactory::open(QFile::encodeName(jpegFile.toLocalFile()).toStdString());
            if (!image.get())
                return false;
            image->readMetadata();
            const Exiv2::ExifData& exif = image->exifData();
            return exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")) != exif.end();
        } catch (const std::exception&) {
            return false;
        }
    });
}

void extractNow(const QUrl& rawFile, const QUrl& outputFile, const std::optional<CaptureTimestamp>& captureTimestamp)
{
    replaceFile(outputFile.toLocalFile(), embeddedJPEG(rawFile));
    const std::optional<EXIFData> rawEXIF = EXIFReader::readEXIF(rawFile);
    const std::optional<EXIFData> writtenEXIF = EXIFReader::readEXIF(outputFile);
    const std::optional<CaptureTimestamp> wanted =
        captureTimestamp ? captureTimestamp : (rawEXIF ? rawEXIF->captureTimestamp() : std::nullopt);

    EXIFPatch patch;
    bool changes = false;
    if (wanted && wanted->date.isValid() &&
        differs(*wanted, writtenEXIF ? writtenEXIF->captureTimestamp() : std::nullopt)) {
        patch.dateTimeOriginal = EXIFPatchValue<QDateTime>::set(wanted->date);
        changes = true;
    }
    // Previews are mostly stored as the sensor saw them, without an
    // orientation of their own: the RAW file's keeps a portrait upright. A
    // preview that names its own orientation is left as the camera made it.
    if (rawEXIF && turnsOrMirrors(rawEXIF->orientation) && !hasOrientationTag(outputFile)) {
        patch.orientation = EXIFPatchValue<EXIFOrientation>::set(*rawEXIF->orientation);
        changes = true;
    }
    if (changes)
        writeEXIFWithImageIO(patch, outputFile, patch.dateTimeOriginal.isSet() ? wanted->utcOffset : std::nullopt);
}

} // namespace

QByteArray embeddedJPEG(const QUrl& rawFile)
{
    const QByteArray path = QFile::encodeName(rawFile.toLocalFile());
    QByteArray bytes;
    const Exiv2Outcome outcome = exiv2Preview(path, bytes);
    if (outcome == Exiv2Outcome::found)
        return bytes;
    const bool opened = libRawThumbnail(path, bytes);
    if (!bytes.isEmpty())
        return bytes;
    if (!opened && outcome == Exiv2Outcome::unreadable)
        throw EmbeddedJPEGExtractionError::couldNotOpenRAW(rawFile);
    throw EmbeddedJPEGExtractionError::noEmbeddedJPEG(rawFile);
}

void extractToFile(const QUrl& rawFile, const QUrl& outputFile, const std::optional<CaptureTimestamp>& captureTimestamp,
                   std::stop_token stop)
{
    MediaImageDecodeQueue::sharedMedium().decode<bool>(
        [=](const MediaImageDecodeCancellation&) {
            extractNow(rawFile, outputFile, captureTimestamp);
            return true;
        },
        stop);
}

} // namespace kestrum::EmbeddedJPEGExtractor
