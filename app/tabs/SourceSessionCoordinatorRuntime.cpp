#include "Kestrum/camera/ImageCaptureCameraEndpoint.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/overlay/MetadataOverlayEndpoint.h"
#include "Kestrum/session/MediaSession.h"
#include "app/state/FTPServerPassword.h"
#include "app/state/FTPSourceAssembly.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/FolderScopedURL.h"
#include "app/tabs/RuntimeContextError.h"
#include "app/tabs/SourceOpeningError.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "persistence/stores/FTPServerStore.h"
#include "persistence/stores/MetadataOverlayStore.h"

#include <algorithm>

namespace vantrel {

namespace {

// The endpoint a Photos-library or camera source is read through: the base
// wrapped in the metadata overlay when the overlay store is open.
std::shared_ptr<kestrum::MediaEndpoint>
overlaidEndpoint(std::shared_ptr<kestrum::MediaEndpoint> base, kestrum::PersistentMediaSourceID sourceID,
                 const std::shared_ptr<persistence::MetadataOverlayStore>& overlays)
{
    if (!overlays)
        return base;
    return std::make_shared<kestrum::MetadataOverlayEndpoint>(std::move(base), std::move(sourceID), overlays);
}

// Checks that the FTP selection's server is saved and that its settings can
// be assembled. The endpoint over those settings is not part of this build,
// so a reachable server still ends in ftpEndpointUnavailable.
[[noreturn]] void failFTPRuntimeContext(const MediaSourceSelection::FTP& ftp,
                                        const SourceSessionCoordinator::SourceDependencies& dependencies)
{
    if (!dependencies.persistenceStore || !dependencies.persistenceStore->ftpServers)
        throw RuntimeContextError::ftpServerUnavailable();
    const auto& servers = dependencies.persistenceStore->ftpServers->servers();
    const auto server = std::find_if(servers.begin(), servers.end(), [&](const persistence::FTPServerRecord& record) {
        return record.id == ftp.serverID;
    });
    if (server == servers.end())
        throw RuntimeContextError::ftpServerUnavailable();
    try {
        QString password;
        if (dependencies.secretStore)
            password = readFTPServerPassword(*dependencies.secretStore, server->id).value_or(QString());
        if (dependencies.preferences)
            (void)makeFTPSourceConfiguration(*server, password, *dependencies.preferences);
        throw SourceOpeningError(SourceOpeningError::Kind::unsupportedSource);
    } catch (const RuntimeContextError&) {
        throw;
    } catch (...) {
        throw RuntimeContextError::ftpEndpointUnavailable(std::current_exception());
    }
}

} // namespace

MediaSourceRuntimeContext SourceSessionCoordinator::makeRuntimeContext(const MediaSourceSelection& selection,
                                                                       const SourceDependencies& dependencies)
{
    return runtimeContextFactory_(selection, dependencies);
}

MediaSourceRuntimeContext SourceSessionCoordinator::buildRuntimeContext(const MediaSourceSelection& selection,
                                                                        const SourceDependencies& dependencies)
{
    std::shared_ptr<kestrum::MediaEndpoint> endpoint;
    std::optional<kestrum::MediaLocationSnapshot> location;
    if (const auto* folder = std::get_if<MediaSourceSelection::Filesystem>(&selection.source)) {
        endpoint = std::make_shared<kestrum::FilesystemEndpoint>(
            kestrum::FilesystemEndpoint::Roots{rescopedFolderURL(*folder)}, folder->isRecursive);
        location = kestrum::MediaLocationSnapshot{endpoint->id(), endpoint->kind(), std::nullopt,
                                                  standardizedFolderPath(folder->folderURL)};
    } else if (const auto* camera = std::get_if<MediaSourceSelection::Camera>(&selection.source)) {
        if (!camera->camera.endpoint)
            throw SourceOpeningError(SourceOpeningError::Kind::unsupportedSource);
        const std::shared_ptr<kestrum::MediaEndpoint> base = camera->camera.endpoint;
        endpoint = overlaidEndpoint(base, {kestrum::MediaEndpointKind::camera, camera->camera.id},
                                    dependencies.metadataOverlayStore);
        location = kestrum::MediaLocationSnapshot{base->id(), base->kind(), selection.title, std::nullopt};
    } else if (const auto* ftp = std::get_if<MediaSourceSelection::FTP>(&selection.source)) {
        failFTPRuntimeContext(*ftp, dependencies);
    } else {
        // The Photos library has no endpoint on this platform.
        throw SourceOpeningError(SourceOpeningError::Kind::unsupportedSource);
    }
    // The session reads the endpoint's capabilities and network flag once,
    // here, and keeps them for the GUI thread.
    auto session = kestrum::MediaSession::create(endpoint, dependencies.activityLog, std::move(location));
    return MediaSourceRuntimeContext{selection, std::move(endpoint), std::move(session)};
}

MediaSourceSelection SourceSessionCoordinator::makeFolderSelection(const QUrl& folderURL,
                                                                   std::optional<QByteArray> bookmarkData,
                                                                   bool isRecursive)
{
    return vantrel::makeFolderSelection(folderURL, std::move(bookmarkData), isRecursive);
}

void SourceSessionCoordinator::rebaseFTPSelections(const QUuid& serverID, const QString& serverName,
                                                   const QString& basePath, const Tabs& tabs)
{
    for (const auto& tab : tabs) {
        if (!tab || !tab->sourceSelection())
            continue;
        const auto* ftp = std::get_if<MediaSourceSelection::FTP>(&tab->sourceSelection()->source);
        if (!ftp || ftp->serverID != serverID)
            continue;
        const MediaSourceSelection rebased =
            makeFTPFolderSelection(serverID, serverName, basePath, ftp->remotePath, ftp->mode, ftp->isRecursive);
        if (tab->sourceContext()) {
            MediaSourceRuntimeContext runtime = *tab->sourceContext();
            runtime.selection = rebased;
            tab->setSourceContext(std::move(runtime));
        }
        tab->setSourceSelection(rebased);
    }
}

} // namespace vantrel
