#include "Kestrum/ftp/FTPSourceMaterializer.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/ftp/FTPSourceEndpoint.h"
#include "Kestrum/ftp/FTPSourceMaterializationError.h"
#include "Kestrum/model/CompanionFiles.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/operations/IngestMaterializationError.h"
#include "Kestrum/operations/MaterializationFolder.h"

#include <QDir>

#include <algorithm>

namespace kestrum {

namespace {

using Failure = FTPSourceMaterializationError;

// The endpoint as an FTP endpoint, after the checks every call makes first.
std::shared_ptr<FTPSourceEndpoint> ftpEndpoint(const Cullable& cullable,
                                               const std::shared_ptr<MediaEndpoint>& sourceEndpoint)
{
    if (!sourceEndpoint)
        throw IngestMaterializationError::wrongEndpoint(cullable.ref, MediaEndpointID{});
    if (const auto kind = sourceEndpoint->kind(); kind != MediaEndpointKind::ftp)
        throw IngestMaterializationError::unsupportedEndpointKind(kind);
    if (const auto id = sourceEndpoint->id(); cullable.ref.endpointID.rawValue != id.rawValue)
        throw IngestMaterializationError::wrongEndpoint(cullable.ref, id);
    auto ftp = std::dynamic_pointer_cast<FTPSourceEndpoint>(sourceEndpoint);
    if (!ftp)
        throw IngestMaterializationError::unsupportedEndpointKind(MediaEndpointKind::ftp);
    return ftp;
}

} // namespace

QUrl FTPSourceMaterializer::defaultTemporaryRootURL()
{
    return QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/Kestrum-FTPOriginalMaterialized/"));
}

MaterializedIngestItem FTPSourceMaterializer::materialize(const Cullable& cullable,
                                                          const std::shared_ptr<MediaEndpoint>& sourceEndpoint,
                                                          const MediaAssetSelection& selection, std::stop_token stop)
{
    const auto endpoint = ftpEndpoint(cullable, sourceEndpoint);

    const std::vector<MediaAsset> assets = addingCompanions(cullable.assets, selection.selectedAssets(cullable.assets));
    if (std::all_of(assets.begin(), assets.end(), [](const MediaAsset& asset) { return isSidecarKind(asset.kind); }))
        throw Failure(Failure::Kind::noEligibleAssets);

    std::optional<MaterializationFolder> folder;
    try {
        folder = MaterializationFolder::below(temporaryRootURL);
        folder->create();
        const QUrl localBaseURL = folder->fileURL(QStringLiteral("source"));
        endpoint->materializeOriginal(assets, localBaseURL, WorkflowExtensionCaseOption::preserve, stop);

        MaterializedIngestItem item;
        item.localBaseURL = localBaseURL;
        item.cleanup = folder->removalAction(false);
        return item;
    } catch (const CancellationError&) {
        if (folder)
            folder->removeQuietly();
        throw CancellationError();
    } catch (const FTPSourceMaterializationError&) {
        if (folder)
            folder->removeQuietly();
        throw;
    } catch (...) {
        if (folder)
            folder->removeQuietly();
        throw Failure(Failure::Kind::downloadFailed);
    }
}

} // namespace kestrum
