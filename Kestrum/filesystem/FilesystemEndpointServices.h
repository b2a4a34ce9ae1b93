#pragma once

#include <memory>

namespace kestrum {

class FilesystemMutationEventTracker;
class FilesystemNameReservationCoordinator;
class MediaImageDecodeQueue;

// The services of the process that a filesystem endpoint works with. A
// default-made set names the process-wide instances, which every endpoint of
// the process shares; tests give an endpoint instances of its own to keep
// it apart from the others.
struct FilesystemEndpointServices {
    // The process-wide instances.
    FilesystemEndpointServices();

    // Keeps writers of the process from choosing the same new names.
    std::shared_ptr<FilesystemNameReservationCoordinator> nameReservations;
    // Tells the endpoint's own file changes apart from outside edits.
    std::shared_ptr<FilesystemMutationEventTracker> mutationEvents;
    // Decodes renditions: thumbnails of files on local volumes on
    // `thumbnailDecodeQueue`, everything else on `decodeQueue`.
    std::shared_ptr<MediaImageDecodeQueue> thumbnailDecodeQueue;
    std::shared_ptr<MediaImageDecodeQueue> decodeQueue;
};

} // namespace kestrum
