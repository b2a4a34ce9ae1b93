#include "Kestrum/workflow/WorkflowProcessingServices.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/metadata/CaptureTimestamp.h"
#include "Kestrum/metadata/ExifToolEXIFWriter.h"
#include "Kestrum/metadata/StripMetadataOptions.h"
#include "Kestrum/model/MediaFileTypes.h"
#include "Kestrum/model/XMPWriteTarget.h"
#include "Kestrum/renditions/EmbeddedJPEGExtractor.h"
#include "Kestrum/renditions/ImageRenditionTarget.h"
#include "Kestrum/renditions/MediaImageDecoder.h"
#include "Kestrum/renditions/RawDecodingPreference.h"
#include "Kestrum/workflow/DNGConvertConfig.h"
#include "Kestrum/workflow/ImageColorSpaceConversion.h"
#include "Kestrum/workflow/ProcessedImageRenderPlan.h"
#include "Kestrum/workflow/ProcessedImageWriter.h"
#include "Kestrum/workflow/WorkflowProcessingError.h"
#include "Kestrum/xmp/XMPMeta.h"
#include "Kestrum/xmp/XMPPatchWriter.h"
#include "Kestrum/xmp/XMPPayload.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"
#include "Kestrum/xmp/XMPPayloadReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace kestrum {

namespace {

using Outputs = WorkflowProcessingServices::Outputs;

struct OutputFile {
    QString path;
    MediaAssetKind kind;
};

// The regular files of the output's folder named after its base name with
// one known extension ("IMG_0001.CR3"), by name.
std::vector<OutputFile> filesOfOutput(const MaterializedWorkflowOutput& output)
{
    const QFileInfo base(output.localBaseURL.toLocalFile());
    const QString prefix = base.fileName() + u'.';
    std::vector<OutputFile> files;
    QDir folder(base.absolutePath());
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (!name.startsWith(prefix) || name.size() == prefix.size())
            continue;
        const QString extension = name.mid(prefix.size());
        if (extension.contains(u'.'))
            continue;
        const MediaAssetKind kind = mediaAssetKindFromFileExtension(extension);
        if (kind != MediaAssetKind::unsupported)
            files.push_back({entry.absoluteFilePath(), kind});
    }
    return files;
}

bool isImageKind(MediaAssetKind kind)
{
    return kind == MediaAssetKind::raw || kind == MediaAssetKind::processed;
}

[[noreturn]] void throwFileError(const std::error_code& error, const QString& path)
{
    throw std::filesystem::filesystem_error("", std::filesystem::path(QFile::encodeName(path).toStdString()), error);
}

void removeFile(const QString& path)
{
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        throwFileError(error, path);
}

void standardExtractEmbeddedJPEGs(const Outputs& outputs, const std::optional<CaptureTimestamp>& captureTimestamp,
                                  std::stop_token stop)
{
    for (const auto& output : outputs) {
        checkCancellation(stop);
        const std::vector<OutputFile> files = filesOfOutput(output);
        std::vector<QString> raws;
        for (const auto& file : files)
            if (file.kind == MediaAssetKind::raw)
                raws.push_back(file.path);
        if (raws.size() != 1)
            throw WorkflowProcessingError::failed(
                QStringLiteral("Extract Embedded JPEG requires exactly one RAW source"));
        const QString folder = QFileInfo(output.localBaseURL.toLocalFile()).absolutePath();
        const QString jpeg = output.localBaseURL.toLocalFile() + QStringLiteral(".jpg");
        const QString temporary =
            folder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jpg");
        EmbeddedJPEGExtractor::extractJPEGPreservingCaptureTime(QUrl::fromLocalFile(raws.front()),
                                                                QUrl::fromLocalFile(temporary), captureTimestamp, stop);
        // The RAW file and its partners go; sidecars stay with the JPEG.
        for (const auto& file : files)
            if (file.kind != MediaAssetKind::xmp)
                removeFile(file.path);
        if (QFileInfo::exists(jpeg))
            removeFile(jpeg);
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(temporary).toStdString()),
                                std::filesystem::path(QFile::encodeName(jpeg).toStdString()), error);
        if (error)
            throwFileError(error, jpeg);
    }
}

// There is no DNG converter for this platform: every output that has a
// proprietary RAW file to convert fails as with a converter not installed.
void standardConvertRawAssetsToDNG(const DNGConvertConfig&, const Outputs& outputs, WorkflowExtensionCaseOption,
                                   std::stop_token stop)
{
    for (const auto& output : outputs) {
        checkCancellation(stop);
        int proprietary = 0;
        int raws = 0;
        for (const auto& file : filesOfOutput(output)) {
            if (file.kind != MediaAssetKind::raw)
                continue;
            ++raws;
            if (QFileInfo(file.path).suffix().toLower() != u"dng")
                ++proprietary;
        }
        if (proprietary == 0)
            continue;
        if (proprietary > 1)
            throw WorkflowProcessingError::failed(
                QStringLiteral("Convert to DNG requires no more than one proprietary RAW asset per output"));
        if (raws > 1)
            throw WorkflowProcessingError::failed(
                QStringLiteral("Convert to DNG cannot replace a proprietary RAW asset when a DNG already exists"));
        throw WorkflowProcessingError::unsupported(QStringLiteral("Adobe DNG Converter is not installed"));
    }
}

// The saved crop of the item when the plan applies it: present, complete
// and not yet in the pixels.
std::optional<XMPCrop> applicableCrop(const ProcessedImageRenderPlan& plan,
                                      const std::optional<CullableDetails>& details)
{
    if (!plan.appliesSavedCrop || !details || !details->metadata)
        return std::nullopt;
    const XMPCrop& crop = details->metadata->payload.crop;
    if (crop.hasCrop != true || !crop.left || !crop.top || !crop.right || !crop.bottom || crop.alreadyApplied == true)
        return std::nullopt;
    return crop;
}

QImage cropped(const QImage& image, const XMPCrop& crop)
{
    if (crop.angle && *crop.angle != 0.0)
        throw WorkflowProcessingError::unsupported(QStringLiteral("Rotated crops are not supported"));
    const QRect area = QRectF(QPointF(*crop.left * image.width(), *crop.top * image.height()),
                              QPointF(*crop.right * image.width(), *crop.bottom * image.height()))
                           .toAlignedRect()
                           .intersected(image.rect());
    if (area.isEmpty())
        throw WorkflowProcessingError::failed(QStringLiteral("Invalid crop"));
    return image.copy(area);
}

// Renders each output's one source picture into a file of the plan's format
// under the output's base name; the source and its partners are replaced,
// sidecars stay. Auto enhance, frames, resizing and watermarks are not
// part of this build's plans.
void standardRenderProcessedImages(const ProcessedImageRenderPlan& plan, const Outputs& outputs,
                                   const std::optional<CullableDetails>& details, std::stop_token stop)
{
    if (plan.autoEnhance)
        throw WorkflowProcessingError::unsupported(QStringLiteral("Auto Enhance is not available"));
    const std::optional<XMPCrop> crop = applicableCrop(plan, details);
    const QString extension =
        plan.encoding.format == ProcessedImageFormat::heif ? QStringLiteral("heic") : QStringLiteral("jpg");
    for (const auto& output : outputs) {
        checkCancellation(stop);
        const std::vector<OutputFile> files = filesOfOutput(output);
        std::vector<OutputFile> sources;
        for (const auto& file : files)
            if (isImageKind(file.kind))
                sources.push_back(file);
        if (sources.empty())
            throw WorkflowProcessingError::failed(QStringLiteral("No eligible source image was materialized"));
        if (sources.size() > 1)
            throw WorkflowProcessingError::failed(QStringLiteral("Process Image requires exactly one source image"));
        const QString source = sources.front().path;
        QImage image = sources.front().kind == MediaAssetKind::raw
                           ? MediaImageDecoder::decodeRAWForProcessing(source, 0, true,
                                                                       RawDecodingPreference::imageIO(), stop)
                           : MediaImageDecoder::decodeFullProcessedImage(source);
        if (crop)
            image = cropped(image, *crop);
        if (std::optional<QImage> converted = convertImageColorSpace(image, plan.encoding.colorSpace))
            image = std::move(*converted);
        const QString folder = QFileInfo(output.localBaseURL.toLocalFile()).absolutePath();
        const QString destination = output.localBaseURL.toLocalFile() + u'.' + extension;
        const QString temporary =
            folder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u'.' + extension;
        writeProcessedImage(image, QUrl::fromLocalFile(temporary), extension, plan.encoding.quality,
                            QUrl::fromLocalFile(source), 1);
        for (const auto& file : files)
            if (file.kind != MediaAssetKind::xmp)
                removeFile(file.path);
        if (QFileInfo::exists(destination))
            removeFile(destination);
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(temporary).toStdString()),
                                std::filesystem::path(QFile::encodeName(destination).toStdString()), error);
        if (error)
            throwFileError(error, destination);
    }
}

void standardApplyEXIFPatchToOutputs(const EXIFPatch& patch, const Outputs& outputs)
{
    for (const auto& output : outputs)
        for (const auto& file : filesOfOutput(output))
            if (isImageKind(file.kind))
                writeEXIFWithExifTool(patch, QUrl::fromLocalFile(file.path));
}

void writePayload(const XMPPayload& payload, const XMPWriteTarget& target)
{
    std::shared_ptr<XMPMeta> meta;
    if (QFileInfo::exists(target.path))
        meta = XMPMeta::initWithFilePath(target.path);
    if (!meta)
        meta = XMPMeta::init();
    if (!meta)
        throw WorkflowProcessingError::failed(QStringLiteral("Could not create XMP metadata"));
    applyPatch(*meta, XMPPayloadPatch::difference(readXMPPayload(*meta), payload, false));
    meta->write(QUrl::fromLocalFile(target.path));
}

void standardWriteMetadataPayloadToOutputs(const XMPPayload& payload, const XMPWritePolicy& policy,
                                           const Outputs& outputs)
{
    for (const auto& output : outputs) {
        std::vector<XMPWriteTarget::ItemFile> files;
        bool hasImage = false;
        for (const auto& file : filesOfOutput(output)) {
            files.push_back({file.path, false});
            hasImage = hasImage || isImageKind(file.kind);
        }
        if (!hasImage)
            continue;
        const auto targets = XMPWriteTarget::choose(files, output.localBaseURL.toLocalFile(), policy);
        if (targets.empty())
            throw WorkflowProcessingError::unsupported(XMPWriteTarget::noTargetMessage());
        for (const auto& target : targets)
            writePayload(payload, target);
    }
}

bool standardStripMetadataFromOutputs(const StripMetadataOptions& options, const Outputs& outputs)
{
    if (options.isEmpty() || outputs.empty())
        return false;
    bool stripped = false;
    for (const auto& output : outputs) {
        const std::vector<OutputFile> files = filesOfOutput(output);
        for (const auto& file : files) {
            if (file.kind == MediaAssetKind::xmp) {
                if (options.stripIPTCAndXMP)
                    removeFile(file.path);
            } else if (isImageKind(file.kind) || file.kind == MediaAssetKind::video) {
                stripMetadataWithExifTool(options, QUrl::fromLocalFile(file.path));
            }
        }
        stripped = stripped || !files.empty();
    }
    return stripped;
}

} // namespace

const WorkflowProcessingServices& WorkflowProcessingServices::standard()
{
    static const WorkflowProcessingServices services{
        standardExtractEmbeddedJPEGs,    standardConvertRawAssetsToDNG,         standardRenderProcessedImages,
        standardApplyEXIFPatchToOutputs, standardWriteMetadataPayloadToOutputs, standardStripMetadataFromOutputs};
    return services;
}

} // namespace kestrum
