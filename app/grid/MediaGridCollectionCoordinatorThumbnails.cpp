#include "app/grid/MediaGridCollectionCoordinator.h"

// Placeholder bodies: thumbnails and prefetching are being written.
namespace vantrel {

void MediaGridCollectionCoordinator::resetThumbnailWork() {}
void MediaGridCollectionCoordinator::updateApplePhotosThumbnailLoader() {}
int MediaGridCollectionCoordinator::thumbnailPixelDimension() const { return thumbnailMaxDimension; }
void MediaGridCollectionCoordinator::refreshVisibleThumbnails() {}
void MediaGridCollectionCoordinator::prefetchThumbnails(const std::vector<IndexPath>&) {}
void MediaGridCollectionCoordinator::cancelThumbnailPrefetches(const std::vector<IndexPath>&) {}
std::vector<MediaGridCollectionCoordinator::IndexPath>
MediaGridCollectionCoordinator::orderedPrefetchIndexPaths(const std::vector<IndexPath>& indexPaths) const
{
    return indexPaths;
}

} // namespace vantrel
