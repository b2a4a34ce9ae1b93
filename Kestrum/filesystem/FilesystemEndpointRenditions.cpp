// Image renditions of items: choosing the file and decoding it.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/filesystem/ErrorChain.h"
#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"
#include "Kestrum/filesystem/ImageFileMetadata.h"
#include "Kestrum/filesystem/RootAccessScope.h"
#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/model/EngineLoggers.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/PathComponents.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"
#include "Kestrum/renditions/ImageRenditionDecodeError.h"
#include "Kestrum/renditions/MediaImageDecodeQueue.h"
#include "Kestrum/renditions/MediaImageDecoder.h"


#include <algorithm>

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

// The pixel size the file's EXIF records (read as the details reader reads
// it, so that a HEIF file's EXIF item is found wherever it is kept).
std::optional<QSizeF> exifSourcePixelSize(const QString& path)
{
    const std::optional<ImageFileMetadata> metadata = ImageFileMetadata::read(path);
    const std::optional<EXIFData>& exif = metadata ? metadata->exif : std::nullopt;
    if (!exif || !exif->imageWidth || !exif->imageHeight || *exif->imageWidth < 1 || *exif->imageHeight < 1)
        return std::nullopt;
    return QSizeF(double(*exif->imageWidth), double(*exif->imageHeight));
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
    const bool bounded = target.kind() == Kind::thumbnail || target.kind() == Kind::analysis;
    MediaImageDecodeQueue& queue = target.kind() == Kind::thumbnail && !isNetworkBacked_
                                       ? MediaImageDecodeQueue::sharedWide()
                                       : MediaImageDecodeQueue::sharedNarrow();
    const ImageRenditionPreferences& preferences = request.preferences;

    for (const QString& candidate : candidates) {
        try {
            QImage image;
            std::optional<QSizeF> sourcePixelSize;
            switch (mediaAssetKindOfPath(candidate)) {
            case MediaAssetKind::raw: {
                const MediaImageDecoder::LibRawDemosaicSize demosaic =
                    bounded || preferences.allowsLibRawHalfSize ? MediaImageDecoder::LibRawDemosaicSize::half
                                                                : MediaImageDecoder::LibRawDemosaicSize::full;
                const std::vector<MediaImageDecoder::RawDecodeStep> steps = MediaImageDecoder::rawDecodeChain(
                    target, preferences.rawDecoding, preferences.embeddedPreviewSelection, demosaic, true);
                // The job owns copies of what it reads: a cancelled call returns
                // while a running job finishes on its own.
                MediaImageDecoder::DecodedRawImage decoded = queue.decode<MediaImageDecoder::DecodedRawImage>(
                    [candidate, bound = *bound, target, rawDecoding = preferences.rawDecoding, steps,
                     selection = preferences.embeddedPreviewSelection,
                     demosaic](const MediaImageDecodeCancellation& cancellation) {
                        return MediaImageDecoder::decodeRAW(candidate, bound, target, rawDecoding, steps, selection,
                                                            demosaic, cancellation);
                    },
                    stop);
                checkCancellation(stop);
                image = std::move(decoded.image);
                if (!bounded)
                    sourcePixelSize =
                        decoded.sourcePixelSize ? decoded.sourcePixelSize : exifSourcePixelSize(candidate);
                break;
            }
            case MediaAssetKind::processed: {
                const bool fromMemory = isNetworkBacked_;
                image = queue.decode<QImage>(
                    [candidate, bound = *bound, decoding = preferences.processedImageDecoding,
                     fromMemory](const MediaImageDecodeCancellation&) {
                        return fromMemory
                                   ? MediaImageDecoder::processedThumbnailFromFileData(candidate, bound, decoding)
                                   : MediaImageDecoder::processedThumbnail(candidate, bound, decoding);
                    },
                    stop);
                checkCancellation(stop);
                qCInfo(lcMediaEndpoint, "Decoded processed rendition for %s using ImageIO (target: %s, size: %ldx%ld)",
                       qUtf8Printable(lastPathComponent(candidate)), qUtf8Printable(targetDescription(target, *bound)),
                       long(image.width()), long(image.height()));
                if (!bounded)
                    sourcePixelSize = exifSourcePixelSize(candidate);
                break;
            }
            default:
                image = MediaImageDecoder::decodeVideoFrame(candidate, *bound, stop);
                sourcePixelSize = QSizeF(image.width(), image.height());
                break;
            }
            return ImageRendition{request.cullable, target, std::move(image), sourcePixelSize};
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

} // namespace kestrum
