#pragma once

#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/session/MediaSession.h"
#include "app/state/MediaSourceRuntimeContext.h"
#include "app/state/MediaSourceSelection.h"

#include <QUrl>

#include <memory>

namespace vantrel::test {

// The runtime of a folder opened as a source, not recursive: its selection,
// a real folder endpoint and a new session over it (nothing loaded yet).
struct FolderRuntime {
    MediaSourceSelection selection;
    std::shared_ptr<kestrum::FilesystemEndpoint> endpoint;
    std::shared_ptr<kestrum::MediaSession> session;

    MediaSourceRuntimeContext context() const { return MediaSourceRuntimeContext{selection, endpoint, session}; }
};

inline FolderRuntime folderRuntime(const QString& folderPath)
{
    auto root = std::make_shared<const kestrum::ScopedURL>(QUrl::fromLocalFile(folderPath), std::nullopt, false,
                                                           std::nullopt, kestrum::ScopedURL::AccessMode::direct);
    auto endpoint = std::make_shared<kestrum::FilesystemEndpoint>(kestrum::FilesystemEndpoint::Roots{root}, false);
    MediaSourceSelection selection{QStringLiteral("filesystem:%1:recursive=false").arg(folderPath), QStringLiteral("f"),
                                   folderPath, MediaSourceSelection::Filesystem{root->url(), root, false}};
    return FolderRuntime{std::move(selection), endpoint, kestrum::MediaSession::create(endpoint)};
}

} // namespace vantrel::test
