#include "Kestrum/renditions/EmbeddedJPEGExtractor.h"

#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/TemporarySibling.h"
#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/metadata/EXIFPatch.h"
#include "Kestrum/metadata/EXIFReader.h"
#include "Kestrum/metadata/Exiv2Access.h"
#include "Kestrum/metadata/Exiv2EXIFWriter.h"
#include "Kestrum/renditions/EmbeddedJPEGExtractionError.h"
#include "Kestrum/renditions/LibRawHandle.h"
#include "Kestrum/renditions/MediaImageDecodeQueue.h"

#include <QFile>
#include <QFileInfo>

#include <exiv2/exiv2.hpp>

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

// The largest JPEG in exiv2's preview list of the file, with its area in
// pixels.
Exiv2Outcome exiv2Preview(const QByteArray& path, QByteArray& bytes, qint64& area)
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
                const auto candidateArea = qint64(properties.width_) * qint64(properties.height_);
                const auto largestArea = largest ? qint64(largest->width_) * qint64(largest->height_) : -1;
                if (candidateArea > largestArea || (candidateArea == largestArea && properties.size_ > largest->size_))
                    largest = &properties;
            }
            if (!largest)
                return Exiv2Outcome::noPreview;
            const Exiv2::PreviewImage preview = previews.getPreviewImage(*largest);
            bytes = QByteArray(reinterpret_cast<const char*>(preview.pData()), qsizetype(preview.size()));
            area = qint64(largest->width_) * qint64(largest->height_);
            return looksLikeJPEG(bytes) ? Exiv2Outcome::found : Exiv2Outcome::noPreview;
        } catch (const std::exception& error) {
            qCDebug(lcMediaEndpoint, "exiv2 could not list the previews of a RAW file: %s", error.what());
            return Exiv2Outcome::unreadable;
        }
    });
}

// LibRaw's thumbnail when it is a JPEG of more than `largerThanArea`
// pixels (any size when that is negative). LibRaw takes the largest preview
// of the layouts it knows, some of which exiv2 lists only smaller previews
// of. Returns false when LibRaw cannot open the file at all.
bool libRawJPEGThumbnail(const QByteArray& path, qint64 largerThanArea, QByteArray& bytes)
{
    LibRawHandle raw(libraw_init(0));
    if (!raw || libraw_open_file(raw.get(), path.constData()) != LIBRAW_SUCCESS)
        return false;
    if (largerThanArea >= 0 && qint64(raw->thumbnail.twidth) * qint64(raw->thumbnail.theight) <= largerThanArea)
        return true;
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

// `bytes` into `path`, through a sibling temporary file that is flushed and
// renamed over it.
void replaceFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    const QString temporary = info.absolutePath() + u'/' + temporarySiblingName(u"jpg");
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
    if (::fsync(descriptor) != 0) {
        const int error = errno;
        ::close(descriptor);
        ::unlink(encodedTemporary.constData());
        throwPOSIX(error, path);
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
    qint64 area = -1;
    const Exiv2Outcome outcome = exiv2Preview(path, bytes, area);
    QByteArray larger;
    const bool opened = libRawJPEGThumbnail(path, outcome == Exiv2Outcome::found ? area : -1, larger);
    if (!larger.isEmpty())
        return larger;
    if (outcome == Exiv2Outcome::found)
        return bytes;
    if (!opened && outcome == Exiv2Outcome::unreadable)
        throw EmbeddedJPEGExtractionError::couldNotOpenRAW(rawFile);
    throw EmbeddedJPEGExtractionError::noEmbeddedJPEG(rawFile);
}

void extractToFile(const QUrl& rawFile, const QUrl& outputFile, const std::optional<CaptureTimestamp>& captureTimestamp,
                   std::stop_token stop)
{
    MediaImageDecodeQueue::embeddedJPEG()->decode<bool>(
        [=](const MediaImageDecodeCancellation&) {
            extractNow(rawFile, outputFile, captureTimestamp);
            return true;
        },
        stop);
}

} // namespace kestrum::EmbeddedJPEGExtractor
