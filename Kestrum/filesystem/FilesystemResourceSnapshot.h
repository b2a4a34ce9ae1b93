#pragma once

// Files of a folder source as the activity log records them.

#include "Kestrum/model/MediaEndpointID.h"
#include "Kestrum/model/MediaLocationSnapshot.h"
#include "Kestrum/model/MediaResourceSnapshot.h"

#include <QString>

namespace kestrum {

// Where the file or folder at `path` lies: its path with links resolved, on
// the folder endpoint `endpointID`.
MediaLocationSnapshot filesystemLocationSnapshot(const MediaEndpointID& endpointID, const QString& path);

// The file at `path` of the folder endpoint `endpointID`: its asset
// reference, its name and its location.
MediaResourceSnapshot filesystemAssetSnapshot(const MediaEndpointID& endpointID, const QString& path);

} // namespace kestrum
