#pragma once

#include "Kestrum/model/MediaEndpointID.h"

#include <QString>
#include <QStringList>

namespace kestrum {

class CreateCullableRequest;

// The folder a created item goes into.
struct FilesystemCreationDestination {
    QString url; // absolute path
    bool createIfMissing = false;

    // The request's destination, which must be a folder reference of the
    // endpoint `endpointID` inside one of `rootPaths` and is created when
    // missing; without one, the only root. Throws FilesystemEndpointError:
    // wrongEndpoint, notFound, or conflict (outside the roots; no
    // destination and not exactly one root).
    static FilesystemCreationDestination resolve(const CreateCullableRequest& request,
                                                 const MediaEndpointID& endpointID, const QStringList& rootPaths);

    // Makes sure the folder exists and tells whether it was created now.
    // Throws FilesystemEndpointError (conflict: a file stands there;
    // notFound: missing and not to be created) or the creation's
    // std::filesystem::filesystem_error.
    bool ensureExists() const;
};

} // namespace kestrum
