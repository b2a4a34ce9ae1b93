#include "Kestrum/workflow/WorkflowProcessingServices.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/metadata/CaptureTimestamp.h"
#include "Kestrum/metadata/ExifToolEXIFWriter.h"
#include "Kestrum/metadata/StripMetadataOptions.h"
#include "Kestrum/model/CullableDetails.h"
#include "Kestrum/model/MediaFileTypes.h"
#include "Kestrum/model/XMPWriteTarget.h"
#include "Kestrum/renditions/EmbeddedJPEGExtractor.h"
#include "Kestrum/workflow/DNGConvertConfig.h"
#include "Kestrum/workflow/ProcessedImageRenderPlan.h"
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
        EmbeddedJPEGExtractor::extractToFile(QUrl::fromLocalFile(raws.front()), QUrl::fromLocalFile(temporary),
                                             captureTimestamp, stop);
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
        throw WorkflowProcessingError::failed(QStringLiteral("Adobe DNG Converter is not installed"));
    }
}

void standardRenderProcessedImages(const ProcessedImageRenderPlan&, const Outputs& outputs,
                                   const std::optional<CullableDetails>&, std::stop_token stop)
{
    checkCancellation(stop);
    if (outputs.empty())
        return;
    throw WorkflowProcessingError::unsupported(QStringLiteral("Process Image is not available in this build"));
}

void standardApplyEXIFPatchToOutputs(const EXIFPatch& patch, const Outputs& outputs)
{
    for (const auto& output : outputs)
        for (const auto& file : filesOfOutput(output))
            if (isImageKind(file.kind))
                writeEXIFWithExifTool(patch, QUrl::fromLocalFile(file.path));
}

void writePayload(const XMPPayload& payload, const QString& path)
{
    std::shared_ptr<XMPMeta> meta = QFileInfo::exists(path) ? XMPMeta::initWithFilePath(path) : nullptr;
    if (!meta)
        meta = XMPMeta::init();
    if (!meta)
        throw WorkflowProcessingError::failed(QStringLiteral("Could not create XMP metadata"));
    applyPatch(*meta, XMPPayloadPatch::difference(readXMPPayload(*meta), payload, false));
    meta->write(QUrl::fromLocalFile(path));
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
            writePayload(payload, target.path);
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
