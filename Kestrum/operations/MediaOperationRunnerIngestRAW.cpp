// Ingest RAW processing: the embedded JPEG or a conversion of an item's RAW
// file, made in a temporary folder of its own ("Vantrel-Ingest-" and a
// UUID in the user's temporary directory) that the produced item's cleanup
// removes, and the producer that writes the embedded JPEG straight into a
// filesystem destination.

#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/metadata/CaptureTimestamp.h"
#include "Kestrum/model/MediaFileTypes.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/operations/IngestRAWConversionResolution.h"
#include "Kestrum/operations/MaterializedIngestItem.h"
#include "Kestrum/renditions/EmbeddedJPEGExtractionError.h"
#include "Kestrum/renditions/EmbeddedJPEGExtractor.h"
#include "Kestrum/renditions/MediaImageDecoder.h"
#include "Kestrum/renditions/RawDecodingPreference.h"
#include "Kestrum/workflow/ImageColorSpaceConversion.h"
#include "Kestrum/workflow/ProcessedImageEncoding.h"
#include "Kestrum/workflow/ProcessedImageWriter.h"
#include "Kestrum/workflow/WorkflowProcessingError.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <filesystem>

namespace kestrum {

namespace {

const QString conversionRequiresRAW = QStringLiteral("Ingest RAW conversion requires a RAW source");

// The local file of the item's first RAW asset; nothing when there is no
// RAW asset or the first one has no extension.
std::optional<QUrl> rawFileOf(const MaterializedIngestItem& materialized, const Cullable& cullable)
{
    for (const MediaAsset& asset : cullable.assets) {
        if (asset.kind != MediaAssetKind::raw)
            continue;
        if (!asset.fileExtension)
            return std::nullopt;
        return QUrl::fromLocalFile(materialized.localBaseURL.toLocalFile() + u'.' + *asset.fileExtension);
    }
    return std::nullopt;
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Removes the folder with its contents; a failure is ignored.
void removeFolder(const QString& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(fsPath(folder), ignored);
}

struct WorkFolder {
    QString folder;
    QString outputBase; // folder + the materialized item's base name
};

// A new folder of its own for one call. Throws the creation's error, having
// removed what was made.
WorkFolder makeWorkFolder(const MaterializedIngestItem& materialized)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/Vantrel-Ingest-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    try {
        std::filesystem::create_directories(fsPath(folder));
    } catch (...) {
        removeFolder(folder);
        throw;
    }
    return {folder, folder + u'/' + lastPathComponent(materialized.localBaseURL.toLocalFile())};
}

// The item standing for the produced file; its cleanup removes the folder
// and then releases the item it replaces.
MaterializedIngestItem producedItem(const WorkFolder& work, const MaterializedIngestItem& replaced)
{
    MaterializedIngestItem item;
    item.localBaseURL = QUrl::fromLocalFile(work.outputBase);
    item.cleanup = [folder = work.folder, replacedCleanup = replaced.cleanup] {
        removeFolder(folder);
        if (replacedCleanup)
            replacedCleanup();
    };
    return item;
}

} // namespace

MaterializedIngestItem
MediaOperationRunner::extractIngestEmbeddedJPEG(const MaterializedIngestItem& materialized, const Cullable& cullable,
                                                const std::optional<CaptureTimestamp>& captureTimestamp,
                                                bool destinationIsPhotos, std::stop_token)
{
    const std::optional<QUrl> rawFile = rawFileOf(materialized, cullable);
    if (!rawFile)
        throw EmbeddedJPEGExtractionError::noEmbeddedJPEG(materialized.localBaseURL);
    const WorkFolder work = makeWorkFolder(materialized);
    try {
        // The step looks at cancellation once this is done, so the extraction
        // itself is not cut short.
        EmbeddedJPEGExtractor::extractJPEGPreservingCaptureTime(
            *rawFile, QUrl::fromLocalFile(work.outputBase + QStringLiteral(".jpg")), captureTimestamp);
        copyXMPSidecar(cullable, QUrl::fromLocalFile(work.outputBase), destinationIsPhotos);
    } catch (...) {
        removeFolder(work.folder);
        throw;
    }
    return producedItem(work, materialized);
}

MaterializedIngestItem MediaOperationRunner::convertIngestRAW(const MaterializedIngestItem& materialized,
                                                              const Cullable& cullable,
                                                              const IngestRAWConversionResolution& resolution,
                                                              const ProcessedImageEncoding& encoding,
                                                              bool destinationIsPhotos, std::stop_token stop)
{
    const std::optional<QUrl> rawFile = rawFileOf(materialized, cullable);
    if (!rawFile)
        throw WorkflowProcessingError::failed(conversionRequiresRAW);
    const WorkFolder work = makeWorkFolder(materialized);
    try {
        const QString extension =
            encoding.format == ProcessedImageFormat::heif ? QStringLiteral("heic") : QStringLiteral("jpg");
        const QUrl outputFile = QUrl::fromLocalFile(work.outputBase + u'.' + extension);
        checkCancellation(stop);
        if (mediaAssetKindFromFileExtension(pathExtension(rawFile->toLocalFile())) != MediaAssetKind::raw)
            throw WorkflowProcessingError::unsupported(conversionRequiresRAW);
        if (!(encoding.quality >= 0.0 && encoding.quality <= 1.0))
            throw WorkflowProcessingError::failed(
                QStringLiteral("Ingest RAW conversion quality must be between zero and one"));
        qint64 maxLongEdge = 0;
        const bool fullSize = std::holds_alternative<IngestRAWConversionResolution::Full>(resolution.value);
        if (!fullSize) {
            maxLongEdge = std::get<IngestRAWConversionResolution::MaximumLongEdge>(resolution.value).pixels;
            if (maxLongEdge < 1)
                throw WorkflowProcessingError::failed(
                    QStringLiteral("Ingest RAW conversion resolution must be greater than zero"));
        }
        QImage image = MediaImageDecoder::decodeRAWForProcessing(rawFile->toLocalFile(), maxLongEdge, fullSize,
                                                                 RawDecodingPreference::imageIO(), stop);
        if (std::optional<QImage> converted = convertImageColorSpace(image, encoding.colorSpace))
            image = std::move(*converted);
        checkCancellation(stop);
        writeProcessedImage(image, outputFile, extension, encoding.quality, *rawFile, 1);
        copyXMPSidecar(cullable, QUrl::fromLocalFile(work.outputBase), destinationIsPhotos);
    } catch (...) {
        removeFolder(work.folder);
        throw;
    }
    return producedItem(work, materialized);
}

MediaOperationRunner::BasePathProducer
MediaOperationRunner::embeddedJPEGProducer(QUrl rawFileURL, std::optional<CaptureTimestamp> captureTimestamp,
                                           std::stop_token stop)
{
    return [rawFileURL = std::move(rawFileURL), captureTimestamp = std::move(captureTimestamp),
            stop = std::move(stop)](const QString& basePath) {
        checkCancellation(stop);
        EmbeddedJPEGExtractor::extractJPEGPreservingCaptureTime(
            rawFileURL, QUrl::fromLocalFile(basePath + QStringLiteral(".jpg")), captureTimestamp);
    };
}

} // namespace kestrum
