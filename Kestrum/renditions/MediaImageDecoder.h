#pragma once

// The engine's stateless image decoder: functions only, no instances. It
// turns a local file into a bounded image: RAW files through a chain of
// decode steps (the embedded preview, LibRaw's own thumbnail, the platform
// RAW decoder, which this system does not have, and a LibRaw demosaic),
// processed images (JPEG, PNG, TIFF, WebP, GIF, BMP through Qt's image
// readers, HEIF and AVIF through libheif, JPEG XL through libjxl) and still
// frames of videos (FFmpeg). It also holds the image functions these share.
//
// Every function is synchronous and reentrant: decodes run on the decode
// queues' threads, several at a time. They poll their cancellation check
// between phases (LibRaw also inside its work) and then end with
// ImageRenditionDecodeError `cancelled`; other failures are
// ImageRenditionDecodeError `decodingFailed` or `noEmbeddedPreview`.
//
// Implemented by library: MediaImageDecoderRAW.cpp (the RAW chain and its
// steps), MediaImageDecoderProcessed.cpp, MediaImageDecoderVideo.cpp and
// MediaImageDecoderImageFunctions.cpp.

#include "Kestrum/metadata/EXIFOrientation.h"
#include "Kestrum/renditions/AppleRAWDecoderVersion.h"
#include "Kestrum/renditions/EmbeddedPreviewSelection.h"
#include "Kestrum/renditions/ProcessedImageDecodingPreference.h"

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace kestrum {

class ImageRenditionTarget;
class ImageSource;
class MediaImageDecodeCancellation;
class RawDecodingPreference;

namespace MediaImageDecoder {

// --- Cancellation ---------------------------------------------------------

// What a decode polls to learn that it should stop: true once the decode
// job or the calling task has been cancelled. An empty check never is.
using CancellationCheck = std::function<bool()>;

// The check of a decode job's cancellation (none: never cancelled) and of
// the calling task's stop token. The cancellation must outlive the check.
CancellationCheck cancellationCheck(const MediaImageDecodeCancellation* cancellation, std::stop_token task = {});

// --- RAW files ------------------------------------------------------------

struct DecodedRawImage {
    QImage image;
    // The RAW image's width and height as LibRaw reports them on opening
    // the file (before any rotation); nothing when the step does not know
    // it or either is 0.
    std::optional<QSizeF> sourcePixelSize;
};

// One way of getting an image out of a RAW file: its name (for logs) and
// its decode function (file path, maximum dimension, cancellation).
struct RawDecodeStep {
    QString name;
    std::function<DecodedRawImage(const QString& path, qint64 maxDimension, const CancellationCheck& cancelled)> decode;
};

// One embedded preview as the embedded-preview step chooses among them: its
// position in the file's preview list, its size (0 when not known) and
// whether it is a JPEG.
struct ThumbnailDescriptor {
    int index = 0;
    int width = 0;
    int height = 0;
    bool isJPEG = false;

    friend bool operator==(const ThumbnailDescriptor&, const ThumbnailDescriptor&) = default;
};

// How large a demosaic runs: at half size always, only when half size still
// reaches the bound, or never.
enum class LibRawDemosaicSize { half, adaptive, full };

// The ordered steps for a rendition target (only whether it is a thumbnail
// matters) and the preferred decoder. Thumbnail chains always hold the
// embedded preview; other chains only with `includesEmbeddedPreview`.
std::vector<RawDecodeStep> rawDecodeSteps(const ImageRenditionTarget& target, const RawDecodingPreference& preference,
                                          EmbeddedPreviewSelection previewSelection, LibRawDemosaicSize demosaicSize,
                                          bool includesEmbeddedPreview);

// Runs `steps` in order and gives the first image one of them makes. A
// failed step is logged and the next one runs; a cancellation ends the
// chain at once. After the last step fails, its error is rethrown. The
// target and preference only appear in the log.
DecodedRawImage decodeRAW(const QString& path, qint64 maxDimension, const ImageRenditionTarget& target,
                          const RawDecodingPreference& preference, const std::vector<RawDecodeStep>& steps,
                          const CancellationCheck& cancelled);

// The whole RAW image for image processing (workflows, RAW conversion at
// ingest), longer side at most `maxDimension` (ignored with
// `fullResolution`), through the platform RAW decoder and the LibRaw
// demosaic (in `preference`'s order; no embedded preview). The image is
// tagged sRGB. Throws ImageRenditionDecodeError, or CancellationError when
// `task` is stopped.
QImage decodeRAWForProcessing(const QString& path, qint64 maxDimension, bool fullResolution,
                              const RawDecodingPreference& preference, std::stop_token task = {});

// The position in `thumbnails` of the preview `selection` takes for
// `maxDimension`: JPEGs are preferred to bitmaps; `smallestSatisfyingTarget`
// takes the smallest whose longer side reaches the bound (else the largest
// known, or the last of unknown size), `smallest` the smallest. Nothing for
// an empty list.
std::optional<int> selectedThumbnail(const std::vector<ThumbnailDescriptor>& thumbnails, qint64 maxDimension,
                                     EmbeddedPreviewSelection selection);

// The steps, callable alone for sources that compose chains of their own.
// "Embedded Preview": a preview embedded in the file, turned for display
// and cropped to the RAW image's aspect ratio. A file LibRaw cannot open (a
// camera newer than LibRaw) shows exiv2's previews, uncropped and without
// the RAW image's size.
DecodedRawImage decodeEmbeddedPreview(const QString& path, qint64 maxDimension, const CancellationCheck& cancelled,
                                      EmbeddedPreviewSelection selection);
// "ImageIO Thumbnail": LibRaw's own choice of thumbnail, decoded at the
// bound (a JPEG at a reduced scale) and turned for display.
DecodedRawImage decodeImageIOThumbnail(const QString& path, qint64 maxDimension, const CancellationCheck& cancelled);
// "Apple RAW (Core Image)" and its versioned steps: the platform RAW decoder,
// which does not exist here; always fails with `decodingFailed`.
DecodedRawImage decodeAppleRAW(const QString& path, qint64 maxDimension, const CancellationCheck& cancelled,
                               std::optional<AppleRAWDecoderVersion> version);
RawDecodeStep appleRAWVersionStep(AppleRAWDecoderVersion version);
// "LibRaw Demosaic": LibRaw unpacks, demosaics and develops the file into
// 8-bit sRGB at the camera's white balance, turned as the file says.
DecodedRawImage decodeLibRawDemosaic(const QString& path, qint64 maxDimension, const CancellationCheck& cancelled,
                                     LibRawDemosaicSize size);

// --- Processed images -----------------------------------------------------

// The image of `source` fitted to `maxPixelSize`, turned as the file says:
// from the full image, or with `embeddedThumbnail` from the file's own
// thumbnail when it has one (not for HEIF images of more than 8 bits).
// `path` names the file in errors.
QImage decodeProcessedThumbnail(const ImageSource& source, const QString& path, qint64 maxPixelSize,
                                ProcessedImageDecodingPreference preference, const CancellationCheck& cancelled = {});

// The same after one uncached read of the whole file (for network shares).
// A read error is thrown as std::system_error.
QImage decodeProcessedThumbnailFromData(const QString& path, qint64 maxPixelSize,
                                        ProcessedImageDecodingPreference preference,
                                        const CancellationCheck& cancelled = {});

// The whole image at its own pixel size, turned as the file says, for image
// processing.
QImage decodeFullProcessedImage(const QString& path, const CancellationCheck& cancelled = {});

// Whether `source` is a HEIF image of more than 8 bits per component.
bool isHighBitDepthHEIF(const ImageSource& source);

// --- Videos ---------------------------------------------------------------

// The frame at one second (at the start when there is none there), turned
// as the video is displayed and fitted to `maxDimension`.
QImage decodeVideoFrame(const QString& path, qint64 maxDimension, const CancellationCheck& cancelled = {});

// --- Image functions shared by the decoders -------------------------------

// The width and height of the source's first image as stored; nothing
// when unknown.
std::optional<QSize> pixelSize(const ImageSource& source);

// 8, 4 or 2 when the source's longer side divided by it (in whole numbers)
// still reaches `maxPixelSize`, the largest such; nothing otherwise.
std::optional<int> subsampleFactor(const ImageSource& source, qint64 maxPixelSize);
std::optional<int> subsampleFactor(QSize pixelSize, qint64 maxPixelSize);

// `image` scaled so that its longer side is `bound` (each side at least one
// pixel), drawn opaque at high quality; the image itself when its longer
// side already is the bound; nothing for an empty image or a bound below 1.
std::optional<QImage> downscaled(const QImage& image, qint64 bound);

// `image` redrawn into a new opaque 8-bit bitmap; nothing on failure.
std::optional<QImage> opaqueRedraw(const QImage& image);

// An embedded preview centre-cropped to the RAW image's aspect ratio (with
// the RAW sides swapped when the display orientation swaps them), when the
// two ratios differ by 1 % or more; otherwise, or without both sizes, the
// image unchanged.
QImage croppedToRawAspectRatio(const QImage& image, std::optional<QSize> rawSize, std::optional<QSize> previewSize,
                               std::optional<EXIFOrientation> displayOrientation);

} // namespace MediaImageDecoder
} // namespace kestrum
