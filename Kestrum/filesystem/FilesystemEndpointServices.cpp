#include "Kestrum/filesystem/FilesystemEndpointServices.h"

#include "Kestrum/filesystem/FilesystemMutationEventTracker.h"
#include "Kestrum/filesystem/FilesystemNameReservationCoordinator.h"
#include "Kestrum/renditions/MediaImageDecodeQueue.h"

namespace kestrum {

FilesystemEndpointServices::FilesystemEndpointServices()
    : nameReservations(FilesystemNameReservationCoordinator::shared()),
      mutationEvents(FilesystemMutationEventTracker::shared()),
      thumbnailDecodeQueue(MediaImageDecodeQueue::thumbnails()), decodeQueue(MediaImageDecodeQueue::standard())
{
}

} // namespace kestrum
