// Reading the details of one item: metadata, EXIF and video facts.

#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/EngineLoggers.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/core/TextCompare.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"
#include "Kestrum/filesystem/FilesystemPaths.h"
#include "Kestrum/filesystem/ImageFileMetadata.h"
#include "Kestrum/filesystem/RootAccessScope.h"
#include "Kestrum/filesystem/SidecarMerge.h"
#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/metadata/VideoMetadataReader.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/xmp/EXIFXMPOverrides.h"
#include "Kestrum/xmp/XMPMeta.h"
#include "Kestrum/xmp/XMPPayloadReader.h"

#include <algorithm>

namespace kestrum {

std::optional<CullableDetails>
FilesystemEndpoint::loadDetails(const CullableRef& ref, ImageAssetPreference assetPreference, std::stop_token stop)
{
    checkCancellation(stop);
    if (ref.endpointID != id_)
        throw MediaEndpointReadError::wrongEndpoint();
    const RootAccessScope access(accessibleRootURLs());
    QStringList paths;
    const std::optional<QStringList> cached = assetURLIndex_->urls(ref.rawValue);
    if (cached && !cached->isEmpty() && std::all_of(cached->cbegin(), cached->cend(), fileExists)) {
        paths = *cached;
    } else {
        try {
            paths = assetURLs(ref.rawValue, MediaAssetSelection::all());
        } catch (const CancellationError&) {
            throw CancellationError();
        } catch (...) {
            throw readError(std::current_exception());
        }
    }
    return readDetails(ref, paths, assetPreference, stop);
}

QStringList FilesystemEndpoint::candidateImageURLs(const QStringList& paths, ImageAssetPreference preference)
{
    QStringList sorted = paths;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a < b; });
    return imageFilesByPreference(sorted, preference);
}

std::optional<QString> FilesystemEndpoint::sidecarURL(const QStringList& paths)
{
    QStringList sidecars;
    for (const QString& path : paths) {
        if (mediaAssetKindOfPath(path) == MediaAssetKind::xmp)
            sidecars.append(path);
    }
    if (sidecars.isEmpty())
        return std::nullopt;
    std::stable_sort(sidecars.begin(), sidecars.end(),
                     [](const QString& a, const QString& b) { return localizedStandardCompare(a, b) < 0; });
    return sidecars.first();
}

std::optional<EXIFData> FilesystemEndpoint::exifFromXMPOverrides(const XMPMeta& xmp)
{
    return applyingXMPOverrides(EXIFData{}, xmp);
}

std::optional<CullableDetails> FilesystemEndpoint::readDetails(const CullableRef& ref, const QStringList& paths,
                                                               ImageAssetPreference preference,
                                                               const std::stop_token& stop) const
{
    const QStringList candidates = candidateImageURLs(paths, preference);

    // The main image file: the first candidate that opens as an image.
    std::shared_ptr<XMPMeta> embedded;
    std::optional<MediaAssetRef> embeddedRef;
    std::optional<MediaAssetEXIFData> mainEXIF;
    bool mainImageFound = false;
    for (const QString& candidate : candidates) {
        std::optional<ImageFileMetadata> image = ImageFileMetadata::read(candidate);
        if (!image)
            continue;
        mainImageFound = true;
        if (image->embeddedXMP) {
            embedded = std::move(image->embeddedXMP);
            embeddedRef = assetRef(candidate);
        }
        if (image->exif)
            mainEXIF = MediaAssetEXIFData{assetRef(candidate), std::move(*image->exif)};
        break;
    }

    // The EXIF of the first RAW file, read again only when it is not the main file.
    std::optional<MediaAssetEXIFData> rawEXIF;
    const auto firstRaw = std::find_if(paths.cbegin(), paths.cend(), [](const QString& path) {
        return mediaAssetKindOfPath(path) == MediaAssetKind::raw;
    });
    if (firstRaw != paths.cend()) {
        const MediaAssetRef rawRef = assetRef(*firstRaw);
        if (mainEXIF && mainEXIF->ref == rawRef) {
            rawEXIF = mainEXIF;
        } else if (std::optional<ImageFileMetadata> raw = ImageFileMetadata::read(*firstRaw); raw && raw->exif) {
            rawEXIF = MediaAssetEXIFData{rawRef, std::move(*raw->exif)};
        }
    }

    // The paired video.
    std::optional<MediaAssetVideoMetadata> video;
    const auto firstVideo = std::find_if(paths.cbegin(), paths.cend(), [](const QString& path) {
        return mediaAssetKindOfPath(path) == MediaAssetKind::video;
    });
    if (firstVideo != paths.cend()) {
        try {
            VideoMetadataReadResult read = readVideoMetadata(*firstVideo, stop);
            video = MediaAssetVideoMetadata{assetRef(*firstVideo), std::move(read.video)};
            if (!mainEXIF)
                mainEXIF = MediaAssetEXIFData{assetRef(*firstVideo), std::move(read.exif)};
        } catch (const CancellationError&) {
            throw CancellationError();
        } catch (...) {
            if (candidates.isEmpty())
                throw MediaEndpointReadError::unreadable();
            qCCritical(lcMediaEndpoint, "Failed to read paired video metadata for %s: %s",
                       qUtf8Printable(lastPathComponent(*firstVideo)),
                       qUtf8Printable(errorDescription(std::current_exception())));
        }
    }

    std::vector<XMPMetadataLayer> layers;
    if (embedded)
        layers.push_back(XMPMetadataLayer{XMPMetadataSource::embedded(*embeddedRef)});

    const std::optional<QString> sidecar = sidecarURL(paths);
    const ItemXMPDocuments xmp =
        readItemXMPDocuments(std::move(embedded), sidecar, !candidates.isEmpty() && !mainImageFound);
    const std::shared_ptr<XMPMeta>& document = xmp.final;
    if (xmp.sidecar) {
        layers.push_back(XMPMetadataLayer{XMPMetadataSource::sidecar(assetRef(*sidecar))});
        const EXIFData base = mainEXIF ? mainEXIF->data : EXIFData{};
        if (std::optional<EXIFData> corrected = applyingXMPOverrides(base, *xmp.sidecar)) {
            if (mainEXIF)
                mainEXIF->data = std::move(*corrected);
            else if (!candidates.isEmpty())
                mainEXIF = MediaAssetEXIFData{assetRef(candidates.first()), std::move(*corrected)};
        }
    }

    std::optional<CullableMetadata> metadata;
    if (document)
        metadata = CullableMetadata{ref, readXMPPayload(*document), std::move(layers)};
    else if (video)
        metadata = CullableMetadata{ref, XMPPayload{}, {}};

    if (!metadata && !mainEXIF && !video)
        return std::nullopt;
    return CullableDetails{ref, std::move(metadata), std::move(mainEXIF), std::move(rawEXIF), std::move(video)};
}

} // namespace kestrum
