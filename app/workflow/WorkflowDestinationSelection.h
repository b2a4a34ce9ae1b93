#pragma once

#include "Kestrum/model/ScopedURL.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace kestrum {
class MediaEndpoint;
}

namespace vantrel {

// An existing Photos album that receives a run's items.
struct WorkflowApplePhotosAlbumDestination {
    QString localIdentifier;
    QString title;

    friend bool operator==(const WorkflowApplePhotosAlbumDestination&,
                           const WorkflowApplePhotosAlbumDestination&) = default;
};

// Where a workflow run writes its files.
struct WorkflowDestinationSelection {
    // A chosen folder.
    struct Folder {
        std::shared_ptr<const kestrum::ScopedURL> scopedURL;
    };
    // The Photos library, into an existing album when one is given.
    struct ApplePhotos {
        std::optional<WorkflowApplePhotosAlbumDestination> album;
    };
    // A folder on a saved FTP server.
    struct FTP {
        std::shared_ptr<kestrum::MediaEndpoint> endpoint;
        QString remotePath;
        QString displayName;
    };
    // The folder of the tab the run started from.
    struct ActiveTabBaseFolder {};
    // The folders the items came from.
    struct OriginalItemFolder {};

    using Value = std::variant<Folder, ApplePhotos, FTP, ActiveTabBaseFolder, OriginalItemFolder>;
    Value value;
};

} // namespace vantrel
