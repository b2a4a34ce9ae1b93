#include "Kestrum/camera/ImageCaptureCameraSourceMaterializer.h"

#include "Kestrum/camera/ImageCaptureCameraEndpoint.h"
#include "Kestrum/camera/ImageCaptureCameraMaterializationError.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/model/CompanionFiles.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/operations/IngestMaterializationError.h"
#include "Kestrum/operations/MaterializationFolder.h"
#include "Kestrum/overlay/MetadataOverlayEndpoint.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <filesystem>

namespace kestrum {

namespace {

// Everything in the folder, by name. Throws std::filesystem::filesystem_error.
std::vector<QUrl> folderContents(const QString& folder)
{
    std::vector<QString> paths;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(QFile::encodeName(folder).toStdString())))
        paths.push_back(QFile::decodeName(QByteArray::fromStdString(entry.path().string())));
    std::sort(paths.begin(), paths.end());
    std::vector<QUrl> urls;
    urls.reserve(paths.size());
    for (const QString& path : paths)
        urls.push_back(QUrl::fromLocalFile(path));
    return urls;
}

} // namespace

QUrl ImageCaptureCameraSourceMaterializer::defaultTemporaryRootURL()
{
    return QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/Kestrum-CameraOriginalMaterialized/"));
}

std::shared_ptr<ImageCaptureCameraEndpoint>
ImageCaptureCameraSourceMaterializer::cameraEndpoint(const std::shared_ptr<MediaEndpoint>& sourceEndpoint)
{
    if (auto camera = std::dynamic_pointer_cast<ImageCaptureCameraEndpoint>(sourceEndpoint))
        return camera;
    if (const auto overlay = std::dynamic_pointer_cast<MetadataOverlayEndpoint>(sourceEndpoint))
        return std::dynamic_pointer_cast<ImageCaptureCameraEndpoint>(overlay->base());
    return nullptr;
}

MaterializedIngestItem
ImageCaptureCameraSourceMaterializer::materialize(const Cullable& cullable,
                                                  const std::shared_ptr<MediaEndpoint>& sourceEndpoint,
                                                  const MediaAssetSelection& selection, std::stop_token stop)
{
    if (!sourceEndpoint)
        throw IngestMaterializationError::wrongEndpoint(cullable.ref, MediaEndpointID{});
    const auto camera = cameraEndpoint(sourceEndpoint);
    if (!camera)
        throw IngestMaterializationError::unsupportedEndpointKind(sourceEndpoint->kind());

    const std::vector<MediaAsset> assets = addingCompanions(cullable.assets, selection.selectedAssets(cullable.assets));
    if (std::all_of(assets.begin(), assets.end(), [](const MediaAsset& asset) { return isSidecarKind(asset.kind); }))
        throw ImageCaptureCameraMaterializationError(ImageCaptureCameraMaterializationError::Kind::noEligibleAssets);

    const MaterializationFolder folder = MaterializationFolder::below(temporaryRootURL);
    try {
        MaterializedIngestItem item;
        item.localBaseURL =
            camera->materializeOriginals(assets, cullable, folder.url(), WorkflowExtensionCaseOption::preserve, stop);
        item.localAssetURLs = folderContents(folder.path());
        item.cleanup = folder.removalAction(true);
        return item;
    } catch (...) {
        folder.removeQuietly();
        throw;
    }
}

} // namespace kestrum
