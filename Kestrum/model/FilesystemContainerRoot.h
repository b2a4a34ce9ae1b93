#pragma once

#include "Kestrum/model/ScopedURL.h"

#include <QString>

#include <memory>

namespace kestrum {

// One top-level folder of a folder source's sidebar tree: a saved folder or
// the folder of a mounted network location.
struct FilesystemContainerRoot {
    QString id;          // the raw value by which the root container is addressed
    QString displayName; // the root's name in the sidebar
    // The root folder (its url()) and the access under which it is read; never null.
    std::shared_ptr<const ScopedURL> scopedURL;
};

} // namespace kestrum
