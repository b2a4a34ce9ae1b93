// RAW files: the chain of decode steps and the steps themselves (embedded
// previews, LibRaw's own thumbnail, the platform RAW decoder that this
// system does not have, and LibRaw's demosaic).

#include "Kestrum/renditions/MediaImageDecoder.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/SpecialFile.h"
#include "Kestrum/metadata/EXIFReader.h"
#include "Kestrum/metadata/LibRawHandle.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/renditions/EmbeddedPreviewList.h"
#include "Kestrum/renditions/ImageOrientationRenderer.h"
#include "Kestrum/renditions/ImageRenditionDecodeError.h"
#include "Kestrum/renditions/ImageRenditionTarget.h"
#include "Kestrum/renditions/ImageSource.h"
#include "Kestrum/renditions/MediaImageDecodeQueue.h"
#include "Kestrum/renditions/RawDecodingPreference.h"

#include <QColorSpace>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace kestrum::MediaImageDecoder {

namespace {

const QString embeddedPreviewStepName = QStringLiteral("Embedded Preview");
const QString imageIOStepName = QStringLiteral("ImageIO Thumbnail");
const QString appleRAWStepName = QStringLiteral("Apple RAW (Core Image)");
const QString libRawStepName = QStringLiteral("LibRaw Demosaic");

void throwIfCancelled(const CancellationCheck& cancelled)
{
    if (cancelled && cancelled())
        throw ImageRenditionDecodeError::cancelled();
}

QString preferenceDescription(const RawDecodingPreference& preference)
{
    switch (preference.kind()) {
    case RawDecodingPreference::Kind::embeddedPreview:
        return QStringLiteral("embeddedPreview");
    case RawDecodingPreference::Kind::imageIO:
        return QStringLiteral("imageIO");
    case RawDecodingPreference::Kind::appleRAW:
        return QStringLiteral("appleRAW(version: %1)").arg(rawValue(*preference.appleRAWVersion()));
    case RawDecodingPreference::Kind::libRawDemosaic:
        break;
    }
    return QStringLiteral("libRawDemosaic");
}

QString targetDescription(const ImageRenditionTarget& target)
{
    switch (target.kind()) {
    case ImageRenditionTarget::Kind::thumbnail:
        return QStringLiteral("thumbnail(maxDimension: %1)").arg(target.maxDimension());
    case ImageRenditionTarget::Kind::display:
        return QStringLiteral("display(maxDimension: %1)").arg(target.maxDimension());
    case ImageRenditionTarget::Kind::analysis:
        return QStringLiteral("analysis(maxDimension: %1)").arg(target.maxDimension());
    case ImageRenditionTarget::Kind::displayOriginal:
        break;
    }
    return QStringLiteral("displayOriginal");
}

// A LibRaw handle open on the file, its progress callback polling
// `cancelled`; nothing when LibRaw cannot open it (a camera newer than
// LibRaw, a layout it does not know), so that exiv2 alone may still list the
// file's previews. Throws `cancelled` before and after opening when
// cancelled, `decodingFailed` for a special file.
std::unique_ptr<LibRawHandle> libRawIfItOpens(const QString& path, const CancellationCheck& cancelled)
{
    throwIfCancelled(cancelled);
    if (isSpecialFile(path))
        throw ImageRenditionDecodeError::decodingFailed(path);
    auto handle = std::make_unique<LibRawHandle>(cancelled);
    const bool opened = *handle && handle->open(path) == LIBRAW_SUCCESS;
    throwIfCancelled(cancelled);
    if (!opened)
        return nullptr;
    return handle;
}

// Like libRawIfItOpens(), but throws `decodingFailed` when LibRaw cannot
// open the file.
std::unique_ptr<LibRawHandle> openedLibRaw(const QString& path, const CancellationCheck& cancelled)
{
    auto handle = libRawIfItOpens(path, cancelled);
    if (!handle)
        throw ImageRenditionDecodeError::decodingFailed(path);
    return handle;
}

std::optional<QSizeF> sizeF(const std::optional<QSize>& size)
{
    if (!size)
        return std::nullopt;
    return QSizeF(*size);
}

// The orientation a preview without one of its own is shown at: LibRaw's
// flip, else the RAW file's EXIF orientation.
std::optional<EXIFOrientation> rawDisplayOrientation(const QString& path, std::optional<EXIFOrientation> flip)
{
    if (flip)
        return flip;
    return EXIFReader::readOrientation(QUrl::fromLocalFile(path));
}

// An embedded JPEG decoded at the bound, shown as its own orientation or
// the RAW file's says, and cropped to the RAW image's aspect ratio.
QImage embeddedJPEGImage(const QByteArray& bytes, qint64 maxDimension, const QString& path,
                         std::optional<QSize> rawSize, std::optional<EXIFOrientation> flip)
{
    const std::unique_ptr<ImageSource> source = ImageSource::fromData(bytes);
    if (!source)
        throw ImageRenditionDecodeError::decodingFailed(path);
    const std::optional<QSize> previewSize = pixelSize(*source);
    const std::optional<int> ownOrientation = source->orientation();
    QImage image = source->thumbnail({.maxPixelSize = maxDimension,
                                      .withTransform = true,
                                      .fromImageAlways = true,
                                      .subsampleFactor = subsampleFactor(*source, maxDimension)});
    if (image.isNull())
        throw ImageRenditionDecodeError::decodingFailed(path);
    std::optional<EXIFOrientation> display;
    if (ownOrientation) {
        display = orientationFromEXIFValue(std::uint32_t(*ownOrientation));
    } else {
        display = rawDisplayOrientation(path, flip);
        if (display)
            image = ImageOrientationRenderer::rendered(image, EXIFOrientation::normal, *display);
    }
    return croppedToRawAspectRatio(image, rawSize, previewSize, display);
}

// An embedded bitmap fitted to the bound, shown as the RAW file says, and
// cropped to the RAW image's aspect ratio.
QImage embeddedBitmapImage(QImage image, qint64 maxDimension, const QString& path, std::optional<QSize> rawSize,
                           std::optional<EXIFOrientation> flip)
{
    const QSize stored = image.size();
    if (maxDimension < std::max(image.width(), image.height()))
        image = downscaled(image, maxDimension).value_or(image);
    const std::optional<EXIFOrientation> display = rawDisplayOrientation(path, flip);
    if (display)
        image = ImageOrientationRenderer::rendered(image, EXIFOrientation::normal, *display);
    return croppedToRawAspectRatio(image, rawSize, stored, display);
}

// The bitmap of LibRaw's unpacked thumbnail; null when it is none.
QImage libRawThumbnailBitmap(LibRawHandle& raw)
{
    int error = 0;
    const LibRawProcessedImage thumbnail(libraw_dcraw_make_mem_thumb(raw.get(), &error));
    if (!thumbnail || error != LIBRAW_SUCCESS || thumbnail->type != LIBRAW_IMAGE_BITMAP)
        return {};
    return LibRawHandle::bitmapImage(*thumbnail);
}

// The JPEG bytes of LibRaw's unpacked thumbnail, as the file stores them;
// empty when it is no JPEG.
QByteArray libRawThumbnailJPEG(const LibRawHandle& raw)
{
    const libraw_thumbnail_t& thumbnail = raw->thumbnail;
    if (thumbnail.tformat != LIBRAW_THUMBNAIL_JPEG || !thumbnail.thumb || thumbnail.tlength == 0)
        return {};
    return QByteArray(thumbnail.thumb, qsizetype(thumbnail.tlength));
}

RawDecodeStep embeddedPreviewStep(EmbeddedPreviewSelection selection)
{
    return {embeddedPreviewStepName, [selection](const QString& path, qint64 maxDimension, const CancellationCheck& c) {
                return decodeEmbeddedPreview(path, maxDimension, c, selection);
            }};
}

RawDecodeStep imageIOStep()
{
    return {imageIOStepName, [](const QString& path, qint64 maxDimension, const CancellationCheck& c) {
                return decodeImageIOThumbnail(path, maxDimension, c);
            }};
}

RawDecodeStep appleRAWStep()
{
    return {appleRAWStepName, [](const QString& path, qint64 maxDimension, const CancellationCheck& c) {
                return decodeAppleRAW(path, maxDimension, c, std::nullopt);
            }};
}

RawDecodeStep libRawStep(LibRawDemosaicSize size)
{
    return {libRawStepName, [size](const QString& path, qint64 maxDimension, const CancellationCheck& c) {
                return decodeLibRawDemosaic(path, maxDimension, c, size);
            }};
}

} // namespace

CancellationCheck cancellationCheck(const MediaImageDecodeCancellation* cancellation, std::stop_token task)
{
    if (!cancellation && !task.stop_possible())
        return {};
    return [cancellation, task = std::move(task)] {
        return (cancellation && cancellation->isCancelled()) || task.stop_requested();
    };
}

std::vector<RawDecodeStep> rawDecodeSteps(const ImageRenditionTarget& target, const RawDecodingPreference& preference,
                                          EmbeddedPreviewSelection previewSelection, LibRawDemosaicSize demosaicSize,
                                          bool includesEmbeddedPreview)
{
    const bool thumbnail = target.kind() == ImageRenditionTarget::Kind::thumbnail;
    const RawDecodeStep ep = embeddedPreviewStep(previewSelection);
    const RawDecodeStep iio = imageIOStep();
    const RawDecodeStep ar = appleRAWStep();
    const RawDecodeStep lr = libRawStep(demosaicSize);
    std::vector<RawDecodeStep> steps;
    // [EP]: the embedded preview, in chains other than thumbnails only when asked for.
    const auto optionalEP = [&] {
        if (includesEmbeddedPreview)
            steps.push_back(ep);
    };
    switch (preference.kind()) {
    case RawDecodingPreference::Kind::embeddedPreview:
        if (thumbnail)
            return {ep, iio, ar, lr};
        optionalEP();
        steps.insert(steps.end(), {ar, lr});
        return steps;
    case RawDecodingPreference::Kind::imageIO:
        if (thumbnail)
            return {iio, ar, ep, lr};
        steps = {ar, lr};
        optionalEP();
        return steps;
    case RawDecodingPreference::Kind::libRawDemosaic:
        if (thumbnail)
            return {lr, iio, ar, ep};
        steps = {lr, ar};
        optionalEP();
        return steps;
    case RawDecodingPreference::Kind::appleRAW:
        break;
    }
    const RawDecodeStep arv = appleRAWVersionStep(*preference.appleRAWVersion());
    if (thumbnail)
        return {arv, ar, iio, ep, lr};
    steps = {arv, ar, lr};
    optionalEP();
    return steps;
}

DecodedRawImage decodeRAW(const QString& path, qint64 maxDimension, const ImageRenditionTarget& target,
                          const RawDecodingPreference& preference, const std::vector<RawDecodeStep>& steps,
                          const CancellationCheck& cancelled)
{
    if (steps.empty())
        throw ImageRenditionDecodeError::decodingFailed(path);
    for (size_t i = 0; i < steps.size(); ++i) {
        const RawDecodeStep& step = steps[i];
        try {
            DecodedRawImage decoded = step.decode(path, maxDimension, cancelled);
            qCInfo(lcMediaEndpoint, "Decoded RAW rendition for %s using %s (preference: %s, target: %s, size: %ldx%ld)",
                   qUtf8Printable(lastPathComponent(path)), qUtf8Printable(step.name),
                   qUtf8Printable(preferenceDescription(preference)), qUtf8Printable(targetDescription(target)),
                   long(decoded.image.width()), long(decoded.image.height()));
            return decoded;
        } catch (const ImageRenditionDecodeError& error) {
            if (error.kind == ImageRenditionDecodeError::Kind::cancelled)
                throw;
            qCDebug(lcMediaEndpoint, "RAW decoder %s failed for %s: %s", qUtf8Printable(step.name),
                    qUtf8Printable(lastPathComponent(path)), qUtf8Printable(error.message()));
            throwIfCancelled(cancelled);
            if (i + 1 == steps.size())
                throw;
        } catch (const std::exception& error) {
            qCDebug(lcMediaEndpoint, "RAW decoder %s failed for %s: %s", qUtf8Printable(step.name),
                    qUtf8Printable(lastPathComponent(path)), error.what());
            throwIfCancelled(cancelled);
            if (i + 1 == steps.size())
                throw;
        }
    }
    throw ImageRenditionDecodeError::decodingFailed(path);
}

QImage decodeRAWForProcessing(const QString& path, qint64 maxDimension, bool fullResolution,
                              const RawDecodingPreference& preference, std::stop_token task)
{
    checkCancellation(task);
    const qint64 bound = fullResolution ? ImageRenditionTarget::unbounded : maxDimension;
    const RawDecodeStep lr = libRawStep(fullResolution ? LibRawDemosaicSize::full : LibRawDemosaicSize::adaptive);
    std::vector<RawDecodeStep> steps;
    switch (preference.kind()) {
    case RawDecodingPreference::Kind::embeddedPreview:
    case RawDecodingPreference::Kind::imageIO:
        steps = {appleRAWStep(), lr};
        break;
    case RawDecodingPreference::Kind::libRawDemosaic:
        steps = {lr, appleRAWStep()};
        break;
    case RawDecodingPreference::Kind::appleRAW:
        steps = {appleRAWVersionStep(*preference.appleRAWVersion()), appleRAWStep(), lr};
        break;
    }
    try {
        QImage image = decodeRAW(path, bound, ImageRenditionTarget::display(bound), preference, steps,
                                 cancellationCheck(nullptr, task))
                           .image;
        if (!image.colorSpace().isValid())
            image.setColorSpace(QColorSpace(QColorSpace::SRgb));
        return image;
    } catch (const ImageRenditionDecodeError& error) {
        // Processing has no decode job: its only cancellation is the task's.
        if (error.kind == ImageRenditionDecodeError::Kind::cancelled)
            throw CancellationError();
        throw;
    }
}

std::optional<int> selectedThumbnail(const std::vector<ThumbnailDescriptor>& thumbnails, qint64 maxDimension,
                                     EmbeddedPreviewSelection selection)
{
    if (thumbnails.empty())
        return std::nullopt;
    const bool anyJPEG = std::any_of(thumbnails.cbegin(), thumbnails.cend(), [](const auto& t) { return t.isJPEG; });
    std::vector<ThumbnailDescriptor> sized;
    std::vector<ThumbnailDescriptor> unsized;
    for (const ThumbnailDescriptor& thumbnail : thumbnails) {
        if (anyJPEG && !thumbnail.isJPEG)
            continue;
        (thumbnail.width > 0 || thumbnail.height > 0 ? sized : unsized).push_back(thumbnail);
    }
    const auto longer = [](const ThumbnailDescriptor& t) { return std::max(t.width, t.height); };
    std::stable_sort(sized.begin(), sized.end(), [&](const auto& a, const auto& b) { return longer(a) < longer(b); });
    switch (selection) {
    case EmbeddedPreviewSelection::smallestSatisfyingTarget:
        for (const ThumbnailDescriptor& thumbnail : sized) {
            if (longer(thumbnail) >= maxDimension)
                return thumbnail.index;
        }
        if (!unsized.empty())
            return unsized.back().index;
        return sized.back().index;
    case EmbeddedPreviewSelection::smallest:
        break;
    }
    if (!sized.empty())
        return sized.front().index;
    return unsized.back().index;
}

DecodedRawImage decodeEmbeddedPreview(const QString& path, qint64 maxDimension, const CancellationCheck& cancelled,
                                      EmbeddedPreviewSelection selection)
{
    // Without LibRaw, exiv2's previews are listed alone: shown as the file's
    // EXIF orientation says and not cropped, the RAW image's size unknown.
    const std::unique_ptr<LibRawHandle> raw = libRawIfItOpens(path, cancelled);
    const std::optional<QSize> rawSize = raw ? raw->sourcePixelSize() : std::nullopt;
    const std::optional<EXIFOrientation> flip = raw ? raw->flipOrientation() : std::nullopt;

    const EmbeddedPreviewList list =
        raw ? EmbeddedPreviewList::read(path, raw.get()) : EmbeddedPreviewList::readWithoutLibRaw(path);
    if (!list.couldOpen())
        throw ImageRenditionDecodeError::decodingFailed(path);
    throwIfCancelled(cancelled);
    std::vector<ThumbnailDescriptor> descriptors;
    for (int i = 0; i < int(list.previews().size()); ++i) {
        const EmbeddedPreview& preview = list.previews()[size_t(i)];
        descriptors.push_back({i, preview.width, preview.height, preview.isJPEG});
    }
    const std::optional<int> index = selectedThumbnail(descriptors, maxDimension, selection);
    if (!index)
        throw ImageRenditionDecodeError::noEmbeddedPreview(path);

    const EmbeddedPreview& chosen = list.previews()[size_t(*index)];
    QByteArray jpeg;
    QImage bitmap;
    if (chosen.origin == EmbeddedPreview::Origin::libRaw && !chosen.isJPEG) {
        if (raw && libraw_unpack_thumb(raw->get()) == LIBRAW_SUCCESS)
            bitmap = libRawThumbnailBitmap(*raw);
    } else if (const QByteArray bytes = list.extract(*index); !bytes.isEmpty()) {
        if (chosen.isJPEG) {
            jpeg = bytes;
        } else if (const std::unique_ptr<ImageSource> source = ImageSource::fromData(bytes)) {
            bitmap = source->thumbnail(
                {.maxPixelSize = 0, .withTransform = false, .fromImageAlways = true, .subsampleFactor = std::nullopt});
        }
    }
    if (jpeg.isEmpty() && bitmap.isNull()) {
        // LibRaw's own choice of thumbnail, when the chosen one cannot be read.
        throwIfCancelled(cancelled);
        if (!raw || libraw_unpack_thumb(raw->get()) != LIBRAW_SUCCESS) {
            throwIfCancelled(cancelled);
            throw ImageRenditionDecodeError::noEmbeddedPreview(path);
        }
        jpeg = libRawThumbnailJPEG(*raw);
        if (jpeg.isEmpty())
            bitmap = libRawThumbnailBitmap(*raw);
        if (jpeg.isEmpty() && bitmap.isNull())
            throw ImageRenditionDecodeError::noEmbeddedPreview(path);
    }
    throwIfCancelled(cancelled);
    QImage image = jpeg.isEmpty() ? embeddedBitmapImage(std::move(bitmap), maxDimension, path, rawSize, flip)
                                  : embeddedJPEGImage(jpeg, maxDimension, path, rawSize, flip);
    return {std::move(image), sizeF(rawSize)};
}

DecodedRawImage decodeImageIOThumbnail(const QString& path, qint64 maxDimension, const CancellationCheck& cancelled)
{
    const std::unique_ptr<LibRawHandle> raw = openedLibRaw(path, cancelled);
    if (libraw_unpack_thumb(raw->get()) != LIBRAW_SUCCESS) {
        throwIfCancelled(cancelled);
        throw ImageRenditionDecodeError::decodingFailed(path);
    }
    throwIfCancelled(cancelled);
    // Turned as the file is shown: LibRaw's flip, else the file's EXIF
    // orientation (LibRaw's flip has no mirrored cases).
    const std::optional<EXIFOrientation> display = rawDisplayOrientation(path, raw->flipOrientation());
    QImage image;
    if (const QByteArray jpeg = libRawThumbnailJPEG(*raw); !jpeg.isEmpty()) {
        // Decoded at the reduced scale of libjpeg that reaches the bound.
        if (const std::unique_ptr<ImageSource> source = ImageSource::fromData(jpeg)) {
            image = source->thumbnail({.maxPixelSize = maxDimension,
                                       .withTransform = true,
                                       .fromImageAlways = true,
                                       .subsampleFactor = subsampleFactor(*source, maxDimension)});
            if (!image.isNull() && !source->orientation() && display)
                image = ImageOrientationRenderer::rendered(image, EXIFOrientation::normal, *display);
        }
    } else if (QImage bitmap = libRawThumbnailBitmap(*raw); !bitmap.isNull()) {
        if (maxDimension < std::max(bitmap.width(), bitmap.height()))
            bitmap = downscaled(bitmap, maxDimension).value_or(bitmap);
        image = display ? ImageOrientationRenderer::rendered(bitmap, EXIFOrientation::normal, *display) : bitmap;
    }
    if (image.isNull())
        throw ImageRenditionDecodeError::decodingFailed(path);
    return {std::move(image), std::nullopt};
}

DecodedRawImage decodeAppleRAW(const QString& path, qint64, const CancellationCheck& cancelled,
                               std::optional<AppleRAWDecoderVersion>)
{
    throwIfCancelled(cancelled);
    // The platform RAW decoder does not exist on this system: the chain
    // moves on to its next step.
    throw ImageRenditionDecodeError::decodingFailed(path);
}

RawDecodeStep appleRAWVersionStep(AppleRAWDecoderVersion version)
{
    return {QStringLiteral("Apple RAW %1 (Core Image)").arg(rawValue(version)),
            [version](const QString& path, qint64 maxDimension, const CancellationCheck& c) {
                return decodeAppleRAW(path, maxDimension, c, version);
            }};
}

DecodedRawImage decodeLibRawDemosaic(const QString& path, qint64 maxDimension, const CancellationCheck& cancelled,
                                     LibRawDemosaicSize size)
{
    throwIfCancelled(cancelled);
    auto raw = std::make_unique<LibRawHandle>(cancelled);
    if (!*raw || isSpecialFile(path))
        throw ImageRenditionDecodeError::decodingFailed(path);
    libraw_output_params_t& params = (*raw)->params;
    params.use_camera_wb = 1;
    params.output_color = 1; // sRGB
    params.output_bps = 8;
    params.no_auto_bright = 1;
    if (raw->open(path) != LIBRAW_SUCCESS) {
        throwIfCancelled(cancelled);
        throw ImageRenditionDecodeError::decodingFailed(path);
    }
    const std::optional<QSize> sourceSize = raw->sourcePixelSize();
    // A damaged file may declare far more pixels than it holds: unpacking
    // it would take seconds and gigabytes for nothing.
    if (!raw->rawDataFitsFile()) {
        qCDebug(lcMediaEndpoint, "Refusing to demosaic %s: its raw data cannot fill the %dx%d pixels it declares",
                qUtf8Printable(lastPathComponent(path)), int((*raw)->sizes.raw_width), int((*raw)->sizes.raw_height));
        throw ImageRenditionDecodeError::decodingFailed(path);
    }
    switch (size) {
    case LibRawDemosaicSize::half:
        params.half_size = 1;
        break;
    case LibRawDemosaicSize::adaptive: {
        const qint64 larger = std::max(libraw_get_iwidth(raw->get()), libraw_get_iheight(raw->get()));
        params.half_size = (larger + 1) / 2 >= maxDimension ? 1 : 0;
        break;
    }
    case LibRawDemosaicSize::full:
        params.half_size = 0;
        break;
    }
    const auto run = [&](int (*phase)(libraw_data_t*)) {
        throwIfCancelled(cancelled);
        if (phase(raw->get()) != LIBRAW_SUCCESS) {
            throwIfCancelled(cancelled);
            throw ImageRenditionDecodeError::decodingFailed(path);
        }
        throwIfCancelled(cancelled);
    };
    run(libraw_unpack);
    run(libraw_dcraw_process);
    int error = 0;
    const LibRawProcessedImage developed(libraw_dcraw_make_mem_image(raw->get(), &error));
    if (!developed || error != LIBRAW_SUCCESS)
        throw ImageRenditionDecodeError::decodingFailed(path);
    QImage image = LibRawHandle::bitmapImage(*developed);
    if (image.isNull())
        throw ImageRenditionDecodeError::decodingFailed(path);
    // LibRaw has turned the image as the file says already.
    if (maxDimension < std::max(image.width(), image.height()))
        image = downscaled(image, maxDimension).value_or(image);
    return {std::move(image), sizeF(sourceSize)};
}

} // namespace kestrum::MediaImageDecoder
