#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QString>

namespace kestrum {
class Preferences;
}

namespace vantrel {

// How folders load their metadata: always in full, only from XMP, or by the
// kind of volume the folder lies on. Stored by case name under
// "metadata.folderLoadingMode".
KESTRUM_ENUM(FolderMetadataLoadingPolicy, automatic, fullMetadata, xmpOnly)

// The kinds of volume the automatic policy tells apart.
KESTRUM_ENUM(FolderVolumeKind, local, removable, network)

// The stored policy; fullMetadata when absent or unknown.
FolderMetadataLoadingPolicy folderMetadataLoadingPolicy(const kestrum::Preferences& preferences);

// The kind of volume the folder at `path` lies on: network for a network
// file system (the rules of network folder roots), removable for a
// removable or hot-plugged block device or a mount below the removable-media
// folders, local otherwise (also when the mount cannot be read).
FolderVolumeKind folderVolumeKind(const QString& path);

// Whether a folder's metadata is read from XMP only under the preferences,
// given the kind of volume it lies on ("metadata.xmpOnly.networkVolumes"
// and "metadata.xmpOnly.removableVolumes" default on,
// "metadata.xmpOnly.localFolders" off).
bool folderLoadsXMPOnlyMetadata(const kestrum::Preferences& preferences, FolderVolumeKind volumeKind);
// The same for the folder at `path`; looks at its volume only under the
// automatic policy.
bool folderLoadsXMPOnlyMetadata(const kestrum::Preferences& preferences, const QString& path);

} // namespace vantrel
