#include "Kestrum/renditions/EmbeddedJPEGExtractor.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/metadata/EXIFPatch.h"
#include "Kestrum/metadata/EXIFReader.h"
#include "Kestrum/metadata/Exiv2Access.h"
#include "Kestrum/metadata/Exiv2EXIFWriter.h"
#include "Kestrum/metadata/Exiv2Input.h"
#include "Kestrum/metadata/FileReplacement.h"
#include "Kestrum/renditions/EmbeddedJPEGExtractionError.h"
#include "Kestrum/renditions/MediaImageDecodeQueue.h"

#include <QFile>
#include <QFileInfo>

#include <exiv2/exiv2.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <system_error>
#include <utility>

namespace kestrum::EmbeddedJPEGExtractor {

namespace {

// A JPEG written under a hidden temporary name beside its destination. It
// takes the destination's place through commit(); a file that goes without
// (a failure, a stopped caller, a result nobody took) is removed.
class PendingJPEGFile {
public:
    explicit PendingJPEGFile(QUrl destination)
        : destination_(std::move(destination)), temporary_(temporarySiblingURL(destination_, QStringLiteral("jpg")))
    {
    }
    PendingJPEGFile(PendingJPEGFile&& other) noexcept
        : destination_(std::move(other.destination_)), temporary_(std::exchange(other.temporary_, QUrl()))
    {
    }
    PendingJPEGFile& operator=(PendingJPEGFile&&) = delete;
    ~PendingJPEGFile()
    {
        if (!temporary_.isEmpty())
            removeItemIgnoringErrors(temporary_);
    }

    // The temporary file, while it is one.
    const QUrl& url() const { return temporary_; }

    // Throws std::system_error; nothing stays behind then.
    void write(const QByteArray& bytes) const { writeReplacementBytes(temporary_, bytes); }

    // Flushes the file to disk and renames it over the destination; a file
    // there keeps its permissions and owner.
    void commit()
    {
        if (QFileInfo::exists(destination_.toLocalFile())) {
            replaceItem(destination_, temporary_);
        } else {
            const QByteArray path = QFile::encodeName(temporary_.toLocalFile());
            const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (descriptor < 0 || ::fsync(descriptor) != 0) {
                const int error = errno;
                if (descriptor >= 0)
                    ::close(descriptor);
                throw std::system_error(error, std::generic_category(), path.toStdString());
            }
            ::close(descriptor);
            const QByteArray target = QFile::encodeName(destination_.toLocalFile());
            if (::rename(path.constData(), target.constData()) != 0)
                throw std::system_error(errno, std::generic_category(), target.toStdString());
        }
        temporary_ = QUrl();
    }

private:
    QUrl destination_;
    QUrl temporary_;
};

bool startsEmbeddedJPEG(const QByteArray& bytes)
{
    return bytes.size() > 4 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8;
}

// Whether `a` is a strictly better preview to take than `b`.
bool isBetterThumbnail(const EmbeddedPreview& a, const EmbeddedPreview& b)
{
    if (a.byteSize != b.byteSize)
        return a.byteSize > b.byteSize;
    const qint64 areaA = qint64(a.width) * a.height;
    const qint64 areaB = qint64(b.width) * b.height;
    if (areaA != areaB)
        return areaA > areaB;
    return std::max(a.width, a.height) > std::max(b.width, b.height);
}

// The JPEG bytes of the best preview of the RAW file that yields them: the
// chosen one, else the next best, and so on. Runs on a decode queue.
QByteArray highestQualityJPEGOf(const QUrl& rawFile)
{
    const EmbeddedPreviewList list = EmbeddedPreviewList::read(rawFile.toLocalFile());
    if (!list.couldOpen())
        throw EmbeddedJPEGExtractionError::couldNotOpenRAW(rawFile);
    std::vector<EmbeddedPreview> untried = list.previews();
    while (const std::optional<int> index = selectThumbnailIndex(untried)) {
        QByteArray bytes = list.extract(*index);
        if (startsEmbeddedJPEG(bytes))
            return bytes;
        untried[size_t(*index)].isJPEG = false;
    }
    throw EmbeddedJPEGExtractionError::noEmbeddedJPEG(rawFile);
}

// The extraction job of the file variants: the chosen preview written to a
// temporary file beside `destination`. A job whose caller was stopped
// writes nothing.
PendingJPEGFile writePendingJPEG(const QUrl& rawFile, const QUrl& destination,
                                 const MediaImageDecodeCancellation& cancellation)
{
    const QByteArray bytes = highestQualityJPEGOf(rawFile);
    if (cancellation.isCancelled())
        throw CancellationError();
    PendingJPEGFile file(destination);
    file.write(bytes);
    return file;
}

PendingJPEGFile extractPendingJPEG(const QUrl& rawFile, const QUrl& destination, const std::stop_token& stop)
{
    return MediaImageDecodeQueue::embeddedJPEG()->decode<PendingJPEGFile>(
        [rawFile, destination](const MediaImageDecodeCancellation& cancellation) {
            return writePendingJPEG(rawFile, destination, cancellation);
        },
        stop);
}

// Sets the capture date of `patch` to `target` unless the file's time,
// `existing`, equals it. Returns whether it did.
bool patchCaptureTimestamp(EXIFPatch& patch, const std::optional<CaptureTimestamp>& existing,
                           const CaptureTimestamp& target)
{
    if (!target.date.isValid() || (existing && *existing == target))
        return false;
    patch.dateTimeOriginal = EXIFPatchValue<QDateTime>::set(target.date);
    return true;
}

bool turnsOrMirrorsPicture(const std::optional<EXIFOrientation>& orientation)
{
    return orientation && *orientation != EXIFOrientation::normal && *orientation != EXIFOrientation::unknown;
}

// Whether the JPEG's own EXIF names an orientation at all.
bool namesOrientation(const QUrl& jpegFile)
{
    const Exiv2Input input = Exiv2Input::ofFile(jpegFile.toLocalFile());
    if (input.isUnreadable())
        return false;
    return withExiv2([&] {
        try {
            auto image = Exiv2::ImageFactory::open(Exiv2::BasicIo::AutoPtr(input.io().release()));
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

// The capture time (and orientation) the extracted JPEG at `jpegFile` is to
// carry, written into it in one rewrite when it lacks them.
void reconcileExtractedEXIF(const QUrl& rawFile, const QUrl& jpegFile, const std::optional<CaptureTimestamp>& requested)
{
    const std::optional<EXIFData> rawEXIF = EXIFReader::readEXIF(rawFile);
    const std::optional<CaptureTimestamp> extracted = captureTimestampFromEXIF(jpegFile);
    EXIFPatch patch;
    std::optional<QString> utcOffset;
    // Without a requested time, a preview keeps a capture time of its own.
    if (requested || !extracted) {
        const std::optional<CaptureTimestamp> target =
            requested ? requested : (rawEXIF ? rawEXIF->captureTimestamp() : std::nullopt);
        if (target && patchCaptureTimestamp(patch, extracted, *target))
            utcOffset = target->utcOffset;
    }
    if (rawEXIF && turnsOrMirrorsPicture(rawEXIF->orientation) && !namesOrientation(jpegFile))
        patch.orientation = EXIFPatchValue<EXIFOrientation>::set(*rawEXIF->orientation);
    if (!patch.isEmpty())
        writeEXIFWithImageIO(patch, jpegFile, utcOffset);
}

} // namespace

QByteArray extractHighestQualityJPEG(const QUrl& rawFile, std::stop_token stop)
{
    return MediaImageDecodeQueue::embeddedJPEG()->decode<QByteArray>(
        [rawFile](const MediaImageDecodeCancellation&) { return highestQualityJPEGOf(rawFile); }, stop);
}

void extractHighestQualityJPEG(const QUrl& rawFile, const QUrl& destination, std::stop_token stop)
{
    PendingJPEGFile file = extractPendingJPEG(rawFile, destination, stop);
    checkCancellation(stop);
    file.commit();
}

void extractJPEGPreservingCaptureTime(const QUrl& rawFile, const QUrl& destination,
                                      const std::optional<CaptureTimestamp>& captureTimestamp, std::stop_token stop)
{
    PendingJPEGFile file = extractPendingJPEG(rawFile, destination, stop);
    checkCancellation(stop);
    std::exception_ptr writerError;
    try {
        reconcileExtractedEXIF(rawFile, file.url(), captureTimestamp);
    } catch (...) {
        writerError = std::current_exception();
    }
    checkCancellation(stop);
    // The JPEG takes its place even when its metadata could not be written.
    file.commit();
    if (writerError)
        std::rethrow_exception(writerError);
}

std::optional<int> selectThumbnailIndex(const std::vector<EmbeddedPreview>& previews)
{
    std::optional<int> best;
    for (int index = 0; index < int(previews.size()); ++index) {
        const EmbeddedPreview& candidate = previews[size_t(index)];
        if (candidate.isJPEG && (!best || isBetterThumbnail(candidate, previews[size_t(*best)])))
            best = index;
    }
    return best;
}

std::optional<CaptureTimestamp> captureTimestampFromEXIF(const QUrl& file)
{
    const std::optional<EXIFData> exif = EXIFReader::readEXIF(file);
    return exif ? exif->captureTimestamp() : std::nullopt;
}

void applyCaptureTimestamp(const QUrl& jpegFile, const std::optional<CaptureTimestamp>& existing,
                           const CaptureTimestamp& target)
{
    EXIFPatch patch;
    if (patchCaptureTimestamp(patch, existing ? existing : captureTimestampFromEXIF(jpegFile), target))
        writeEXIFWithImageIO(patch, jpegFile, target.utcOffset);
}

} // namespace kestrum::EmbeddedJPEGExtractor
