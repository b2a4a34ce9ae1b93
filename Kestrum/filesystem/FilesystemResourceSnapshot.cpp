#include "Kestrum/filesystem/FilesystemResourceSnapshot.h"

#include "Kestrum/filesystem/CanonicalFileURL.h"
#include "Kestrum/model/MediaAssetRef.h"
#include "Kestrum/model/PathText.h"

namespace kestrum {

MediaLocationSnapshot filesystemLocationSnapshot(const MediaEndpointID& endpointID, const QString& path)
{
    return MediaLocationSnapshot{endpointID, MediaEndpointKind::filesystem, std::nullopt, resolvedFileURL(path)};
}

MediaResourceSnapshot filesystemAssetSnapshot(const MediaEndpointID& endpointID, const QString& path)
{
    return {MediaResourceRef{MediaAssetRef{endpointID, fileURLText(path)}}, lastPathComponent(path),
            filesystemLocationSnapshot(endpointID, path)};
}

} // namespace kestrum
