#pragma once

#include "app/state/MediaSourceSelection.h"

#include <memory>

namespace kestrum {
class ScopedURL;
}

namespace vantrel {

// The scoped URL a folder source is read and remembered under: the root
// itself when the folder is the root, else the standardized folder carrying
// the root's bookmark, stale flag, access URL and access mode, so that a
// subfolder is reached through the root's scope. A folder without a root is
// reached directly.
std::shared_ptr<const kestrum::ScopedURL> rescopedFolderURL(const MediaSourceFilesystem& folder);

} // namespace vantrel
