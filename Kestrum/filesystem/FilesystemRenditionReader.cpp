#include "Kestrum/filesystem/FilesystemRenditionReader.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"
#include "Kestrum/filesystem/ImageFileMetadata.h"
#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/MediaEndpointReadError.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"
#include "Kestrum/renditions/ImageRenditionDecodeError.h"
#include "Kestrum/renditions/ImageSource.h"
#include "Kestrum/renditions/MediaImageDecodeQueue.h"
#include "Kestrum/renditions/MediaImageDecoder.h"

#include <algorithm>
#include <limits>

namespace kestrum {

namespace {

using Kind = ImageRenditionTarget::Kind;

QString targetDescription(const ImageRenditionTarget& target, qint64 bound)
{
    switch (target.kind()) {
    case Kind::thumbnail:
        return QStringLiteral("thumbnail(maxDimension: %1)").arg(bound);
    case Kind::display:
        return QStringLiteral("display(maxDimension: %1)").arg(bound);
    case Kind::analysis:
        return QStringLiteral("analysis(maxDimension: %1)").arg(bound);
    case Kind::displayOriginal:
        break;
    }
    return QStringLiteral("displayOriginal");
}

bool isCancellation(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (const ImageRenditionDecodeError& decodeError) {
        return decodeError.kind == ImageRenditionDecodeError::Kind::cancelled;
    } catch (...) {
        return false;
    }
}

// The decode job of a RAW file, run on a decode queue.
MediaImageDecoder::DecodedRawImage decodeRAW(const QString& path, const ImageRenditionTarget& target,
                                             const ImageRenditionPreferences& preferences,
                                             const MediaImageDecodeCancellation& cancellation)
{
    const qint64 bound = target.clampedMaxDimension().value_or(std::numeric_limits<qint64>::max());
    // Thumbnails and analysis inputs are always developed at half size.
    const bool halfSize =
        target.kind() == Kind::thumbnail || target.kind() == Kind::analysis || preferences.allowsLibRawHalfSize;
    const MediaImageDecoder::LibRawDemosaicSize demosaic =
        halfSize ? MediaImageDecoder::LibRawDemosaicSize::half : MediaImageDecoder::LibRawDemosaicSize::full;
    const std::vector<MediaImageDecoder::RawDecodeStep> steps = MediaImageDecoder::rawDecodeSteps(
        target, preferences.rawDecoding, preferences.embeddedPreviewSelection, demosaic, true);
    return MediaImageDecoder::decodeRAW(path, bound, target, preferences.rawDecoding, steps,
                                        MediaImageDecoder::cancellationCheck(&cancellation));
}

// A processed file's image and its stored pixel size.
struct DecodedProcessedImage {
    QImage image;
    std::optional<QSize> pixelSize;
};

// The decode job of a processed file within `bound`, run on a decode queue;
// from one uncached read of the whole file on a network share.
DecodedProcessedImage decodeProcessed(bool isNetworkBacked, const QString& path, qint64 bound,
                                      const ImageReadRequest& request,
                                      const MediaImageDecodeCancellation& cancellation)
{
    const ProcessedImageDecodingPreference decoding = request.preferences.processedImageDecoding;
    const MediaImageDecoder::CancellationCheck cancelled = MediaImageDecoder::cancellationCheck(&cancellation);
    if (isNetworkBacked)
        return {MediaImageDecoder::decodeProcessedThumbnailFromData(path, bound, decoding, cancelled), std::nullopt};
    const std::unique_ptr<ImageSource> source = ImageSource::fromFile(path);
    if (!source)
        throw ImageRenditionDecodeError::decodingFailed(path);
    return {MediaImageDecoder::decodeProcessedThumbnail(*source, path, bound, decoding, cancelled),
            MediaImageDecoder::pixelSize(*source)};
}

// The pixel size the file's EXIF records, for the targets that report one
// (display and the original); nothing for the others.
std::optional<QSizeF> exifSourcePixelSize(const QString& path, const ImageRenditionTarget& target)
{
    if (target.kind() == Kind::thumbnail || target.kind() == Kind::analysis)
        return std::nullopt;
    // Read as the details reader reads it, so that a HEIF file's EXIF item
    // is found wherever the file keeps it.
    const std::optional<ImageFileMetadata> metadata = ImageFileMetadata::read(path);
    const std::optional<EXIFData>& exif = metadata ? metadata->exif : std::nullopt;
    if (!exif || !exif->imageWidth || !exif->imageHeight || *exif->imageWidth < 1 || *exif->imageHeight < 1)
        return std::nullopt;
    return QSizeF(double(*exif->imageWidth), double(*exif->imageHeight));
}

} // namespace

FilesystemRenditionReader::FilesystemRenditionReader(std::shared_ptr<FilesystemAssetURLIndex> assetURLIndex,
                                                     ItemFileLister listItemFiles, bool isNetworkBacked,
                                                     std::shared_ptr<MediaImageDecodeQueue> thumbnailQueue,
                                                     std::shared_ptr<MediaImageDecodeQueue> decodeQueue)
    : assetURLIndex_(std::move(assetURLIndex)), listItemFiles_(std::move(listItemFiles)),
      isNetworkBacked_(isNetworkBacked), thumbnailQueue_(std::move(thumbnailQueue)),
      decodeQueue_(std::move(decodeQueue))
{
}

QStringList FilesystemRenditionReader::candidateURLs(const QStringList& paths, ImageAssetPreference preference)
{
    QStringList sorted = paths;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.normalized(QString::NormalizationForm_C) < b.normalized(QString::NormalizationForm_C);
    });
    const QStringList candidates = imageFilesByPreference(sorted, preference);
    if (!candidates.isEmpty())
        return candidates;
    QStringList videos;
    std::copy_if(sorted.cbegin(), sorted.cend(), std::back_inserter(videos),
                 [](const QString& path) { return mediaAssetKindOfPath(path) == MediaAssetKind::video; });
    return videos;
}

std::optional<ImageRendition> FilesystemRenditionReader::read(const ImageReadRequest& request,
                                                              const std::stop_token& stop) const
{
    const ImageRenditionTarget& target = request.target;
    const std::optional<qint64> bound = target.clampedMaxDimension();
    if (!bound) {
        qCCritical(lcMediaEndpoint, "Skipping image request with invalid max dimension");
        throw MediaEndpointReadError::invalidRequest();
    }

    const QStringList candidates =
        candidateURLs(itemFiles(request.cullable.rawValue), request.preferences.assetPreference);
    if (candidates.isEmpty())
        return std::nullopt;
    MediaImageDecodeQueue& queue =
        target.kind() == Kind::thumbnail && !isNetworkBacked_ ? *thumbnailQueue_ : *decodeQueue_;
    for (const QString& candidate : candidates) {
        try {
            return decode(candidate, request, *bound, queue, stop);
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            if (isCancellation(error))
                throw CancellationError();
            qCCritical(lcMediaEndpoint, "Failed to decode image rendition for %s: %s",
                       qUtf8Printable(lastPathComponent(candidate)), qUtf8Printable(errorDescription(error)));
        }
    }
    throw MediaEndpointReadError::unreadable();
}

QStringList FilesystemRenditionReader::itemFiles(const QString& cullableRawValue) const
{
    if (std::optional<QStringList> indexed = assetURLIndex_->urls(cullableRawValue))
        return std::move(*indexed);
    return listItemFiles_(cullableRawValue);
}

ImageRendition FilesystemRenditionReader::decode(const QString& candidate, const ImageReadRequest& request,
                                                 qint64 bound, MediaImageDecodeQueue& queue,
                                                 const std::stop_token& stop) const
{
    const ImageRenditionTarget& target = request.target;
    switch (mediaAssetKindOfPath(candidate)) {
    case MediaAssetKind::raw: {
        // The job owns copies of what it reads: a cancelled call returns
        // while a running job finishes on its own.
        MediaImageDecoder::DecodedRawImage decoded = queue.decode<MediaImageDecoder::DecodedRawImage>(
            [candidate, target, preferences = request.preferences](const MediaImageDecodeCancellation& cancellation) {
                return decodeRAW(candidate, target, preferences, cancellation);
            },
            stop);
        checkCancellation(stop);
        std::optional<QSizeF> sourcePixelSize;
        if (target.kind() != Kind::thumbnail && target.kind() != Kind::analysis)
            sourcePixelSize =
                decoded.sourcePixelSize ? decoded.sourcePixelSize : exifSourcePixelSize(candidate, target);
        return ImageRendition{request.cullable, target, std::move(decoded.image), sourcePixelSize};
    }
    case MediaAssetKind::processed: {
        DecodedProcessedImage decoded = queue.decode<DecodedProcessedImage>(
            [candidate, bound, request,
             isNetworkBacked = isNetworkBacked_](const MediaImageDecodeCancellation& cancellation) {
                return decodeProcessed(isNetworkBacked, candidate, bound, request, cancellation);
            },
            stop);
        checkCancellation(stop);
        qCInfo(lcMediaEndpoint, "Decoded processed rendition for %s using ImageIO (target: %s, size: %ldx%ld)",
               qUtf8Printable(lastPathComponent(candidate)), qUtf8Printable(targetDescription(target, bound)),
               long(decoded.image.width()), long(decoded.image.height()));
        std::optional<QSizeF> sourcePixelSize = exifSourcePixelSize(candidate, target);
        if (!sourcePixelSize && decoded.pixelSize && target.kind() != Kind::thumbnail &&
            target.kind() != Kind::analysis)
            sourcePixelSize = QSizeF(*decoded.pixelSize);
        return ImageRendition{request.cullable, target, std::move(decoded.image), sourcePixelSize};
    }
    default: {
        QImage frame =
            MediaImageDecoder::decodeVideoFrame(candidate, bound, [&stop] { return stop.stop_requested(); });
        const QSizeF size(frame.width(), frame.height());
        return ImageRendition{request.cullable, target, std::move(frame), size};
    }
    }
}

} // namespace kestrum
