#pragma once

// The decoders behind image renditions: RAW files through a chain of steps
// (embedded previews, the RAW library's own thumbnail, a demosaic),
// processed images through Qt's image readers (JPEG with scaled decoding)
// or libheif, and video files as a still frame. Files are named by their
// local paths. Every function may run on any thread at the same time.

#include "Kestrum/renditions/EmbeddedPreviewSelection.h"
#include "Kestrum/renditions/ProcessedImageDecodingPreference.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <optional>
#include <stop_token>
#include <vector>

namespace kestrum {

class ImageRenditionTarget;
class MediaImageDecodeCancellation;
class RawDecodingPreference;

namespace MediaImageDecoder {

struct DecodedRawImage {
    QImage image;
    std::optional<QSizeF> sourcePixelSize;
};

// How large a demosaic runs: always at half size, at half size only when
// half the larger RAW side still reaches the bound, or at full size.
enum class LibRawDemosaicSize { half, adaptive, full };

// One way of getting an image out of a RAW file.
enum class RawDecodeStep { embeddedPreview, appleRAW, imageIOThumbnail, libRawDemosaic };

// "Embedded Preview", "Apple RAW (Core Image)", "ImageIO Thumbnail", "LibRaw Demosaic".
QString rawDecodeStepName(RawDecodeStep step);

// The steps a RAW file is tried with, in order: the preferred step first,
// then the others (thumbnails favour the quick ones); with
// `embeddedPreviewFirst` a target other than a thumbnail starts with the
// embedded preview.
std::vector<RawDecodeStep> rawDecodeChain(const ImageRenditionTarget& target, const RawDecodingPreference& preference,
                                          EmbeddedPreviewSelection previewSelection, LibRawDemosaicSize demosaicSize,
                                          bool embeddedPreviewFirst);

// Tries the steps in order and gives the first image, fitted to `bound`
// (its larger side at most `bound`, never enlarged). Throws
// ImageRenditionDecodeError: the last step's failure when every step fails,
// `cancelled` when `cancellation` reports a stop.
DecodedRawImage decodeRAW(const QString& path, qint64 bound, const ImageRenditionTarget& target,
                          const RawDecodingPreference& preference, const std::vector<RawDecodeStep>& steps,
                          EmbeddedPreviewSelection previewSelection, LibRawDemosaicSize demosaicSize,
                          const MediaImageDecodeCancellation& cancellation);

// A processed image (JPEG, PNG, TIFF, WebP, HEIF, …) decoded to fit `bound`,
// its orientation applied. Throws ImageRenditionDecodeError.
QImage processedThumbnail(const QString& path, qint64 bound, ProcessedImageDecodingPreference preference,
                          const MediaImageDecodeCancellation* cancellation = nullptr);

// The same from one uncached read of the whole file into memory (for
// network shares). File reading errors are thrown as std::system_error.
QImage processedThumbnailFromFileData(const QString& path, qint64 bound, ProcessedImageDecodingPreference preference);

// The frame of a video at one second (the first frame of a shorter one),
// rotated as the video is displayed and fitted to `bound`. Throws
// CancellationError, or ImageRenditionDecodeError when no frame decodes.
QImage decodeVideoFrame(const QString& path, qint64 bound, const std::stop_token& stop);

} // namespace MediaImageDecoder
} // namespace kestrum
