#pragma once

#include "Kestrum/core/EnumNames.h"

namespace vantrel {

// The kind of the sidebar nodes an opening request names: saved folders,
// network locations, remote servers, volumes, devices or the Photos library.
KESTRUM_ENUM(SourceSidebarNodeKind, bookmark, networkLocation, ftp, volume, camera, applePhotos)

} // namespace vantrel
