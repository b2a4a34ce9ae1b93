// Image renditions of items: choosing the file and decoding it.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"
#include "Kestrum/filesystem/ImageFileMetadata.h"
#include "Kestrum/filesystem/RootAccessScope.h"
#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"
#include "Kestrum/renditions/ImageRenditionDecodeError.h"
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

} // namespace

std::optional<ImageRendition> FilesystemEndpoint::loadImages(const ImageReadRequest& request, std::stop_token stop)
{
    return images(request, stop);
}

QStringList FilesystemEndpoint::renditionCandidateURLs(const QStringList& paths, ImageAssetPreference preference)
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

std::optional<ImageRendition> FilesystemEndpoint::images(const ImageReadRequest& request,
                                                         const std::stop_token& stop) const
{
    checkCancellation(stop);
    if (request.cullable.endpointID != id_)
        throw MediaEndpointReadError::wrongEndpoint();
    const RootAccessScope access(accessibleRootURLs());
    std::optional<std::pair<QImage, std::optional<QSizeF>>> read = readRenditionImage(request, stop);
    if (!read)
        return std::nullopt;
    return ImageRendition{request.cullable, request.target, std::move(read->first), read->second};
}

std::optional<std::pair<QImage, std::optional<QSizeF>>>
FilesystemEndpoint::readRenditionImage(const ImageReadRequest& request, const std::stop_token& stop) const
{
    const ImageRenditionTarget& target = request.target;
    const std::optional<qint64> bound = target.clampedMaxDimension();
    if (!bound) {
        qCCritical(lcMediaEndpoint, "Skipping image request with invalid max dimension");
        throw MediaEndpointReadError::invalidRequest();
    }

    QStringList paths;
    if (std::optional<QStringList> cached = assetURLIndex_->urls(request.cullable.rawValue)) {
        paths = std::move(*cached);
    } else {
        try {
            paths = assetURLs(request.cullable.rawValue, MediaAssetSelection::all());
        } catch (const CancellationError&) {
            throw CancellationError();
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            qCCritical(lcMediaEndpoint, "Failed to resolve image assets for %s: %s",
                       qUtf8Printable(request.cullable.rawValue), qUtf8Printable(errorDescription(error)));
            throw readError(error);
        }
    }

    const QStringList candidates = renditionCandidateURLs(paths, request.preferences.assetPreference);
    if (candidates.isEmpty())
        return std::nullopt;
    MediaImageDecodeQueue& queue = target.kind() == Kind::thumbnail && !isNetworkBacked()
                                       ? *services_.thumbnailDecodeQueue
                                       : *services_.decodeQueue;

    for (const QString& candidate : candidates) {
        try {
            switch (mediaAssetKindOfPath(candidate)) {
            case MediaAssetKind::raw: {
                // The job owns copies of what it reads: a cancelled call returns
                // while a running job finishes on its own.
                MediaImageDecoder::DecodedRawImage decoded = queue.decode<MediaImageDecoder::DecodedRawImage>(
                    [candidate, target,
                     preferences = request.preferences](const MediaImageDecodeCancellation& cancellation) {
                        return decodeRAWRendition(candidate, target, preferences, cancellation);
                    },
                    stop);
                checkCancellation(stop);
                std::optional<QSizeF> sourcePixelSize;
                if (target.kind() != Kind::thumbnail && target.kind() != Kind::analysis)
                    sourcePixelSize =
                        decoded.sourcePixelSize ? decoded.sourcePixelSize : exifSourcePixelSize(candidate, target);
                return std::pair{std::move(decoded.image), sourcePixelSize};
            }
            case MediaAssetKind::processed: {
                QImage image = queue.decode<QImage>(
                    [candidate, bound = *bound, request,
                     isNetworkBacked = isNetworkBacked()](const MediaImageDecodeCancellation&) {
                        return decodeProcessedRendition(isNetworkBacked, candidate, bound, request);
                    },
                    stop);
                checkCancellation(stop);
                qCInfo(lcMediaEndpoint, "Decoded processed rendition for %s using ImageIO (target: %s, size: %ldx%ld)",
                       qUtf8Printable(lastPathComponent(candidate)), qUtf8Printable(targetDescription(target, *bound)),
                       long(image.width()), long(image.height()));
                return std::pair{std::move(image), exifSourcePixelSize(candidate, target)};
            }
            default: {
                QImage frame = MediaImageDecoder::decodeVideoFrame(candidate, *bound, stop);
                const QSizeF size(frame.width(), frame.height());
                return std::pair{std::move(frame), std::optional<QSizeF>(size)};
            }
            }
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

MediaImageDecoder::DecodedRawImage
FilesystemEndpoint::decodeRAWRendition(const QString& path, const ImageRenditionTarget& target,
                                       const ImageRenditionPreferences& preferences,
                                       const MediaImageDecodeCancellation& cancellation)
{
    const qint64 bound = target.clampedMaxDimension().value_or(std::numeric_limits<qint64>::max());
    // Thumbnails and analysis inputs are always developed at half size.
    const bool halfSize =
        target.kind() == Kind::thumbnail || target.kind() == Kind::analysis || preferences.allowsLibRawHalfSize;
    const MediaImageDecoder::LibRawDemosaicSize demosaic =
        halfSize ? MediaImageDecoder::LibRawDemosaicSize::half : MediaImageDecoder::LibRawDemosaicSize::full;
    const std::vector<MediaImageDecoder::RawDecodeStep> steps = MediaImageDecoder::rawDecodeChain(
        target, preferences.rawDecoding, preferences.embeddedPreviewSelection, demosaic, true);
    return MediaImageDecoder::decodeRAW(path, bound, target, preferences.rawDecoding, steps,
                                        preferences.embeddedPreviewSelection, demosaic, cancellation);
}

QImage FilesystemEndpoint::decodeProcessedRendition(bool isNetworkBacked, const QString& path, qint64 bound,
                                                    const ImageReadRequest& request)
{
    const ProcessedImageDecodingPreference decoding = request.preferences.processedImageDecoding;
    return isNetworkBacked ? MediaImageDecoder::processedThumbnailFromFileData(path, bound, decoding)
                           : MediaImageDecoder::processedThumbnail(path, bound, decoding);
}

std::optional<QSizeF> FilesystemEndpoint::exifSourcePixelSize(const QString& path, const ImageRenditionTarget& target)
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

} // namespace kestrum
