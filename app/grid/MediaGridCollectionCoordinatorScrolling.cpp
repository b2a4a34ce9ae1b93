#include "app/grid/MediaGridCollectionCoordinator.h"

// Placeholder bodies: scrolling is being written.
namespace vantrel {

void MediaGridCollectionCoordinator::scrollWheelWillScroll() {}
void MediaGridCollectionCoordinator::scrollWheelDidScroll() {}
void MediaGridCollectionCoordinator::liveScrollChanged(bool) {}
void MediaGridCollectionCoordinator::clipViewBoundsChanged() {}
void MediaGridCollectionCoordinator::scheduleScrollOffsetSettle() {}
void MediaGridCollectionCoordinator::setLiveScrolling(bool live) { isLiveScrolling_ = live; }
bool MediaGridCollectionCoordinator::usesScrollingPreviews() const { return false; }
bool MediaGridCollectionCoordinator::restoreSavedScrollOffsetIfNeeded() { return false; }
std::optional<MediaGridEdgeToEdgeLayout::ScrollAnchor> MediaGridCollectionCoordinator::captureScrollAnchor() const
{
    return std::nullopt;
}
bool MediaGridCollectionCoordinator::restoreScrollAnchor(const std::optional<MediaGridEdgeToEdgeLayout::ScrollAnchor>&)
{
    return false;
}
void MediaGridCollectionCoordinator::scrollItemToVisibleCenter(const IndexPath&, std::function<void()> completion)
{
    if (completion)
        completion();
}
void MediaGridCollectionCoordinator::stopScrollObservation() {}

} // namespace vantrel
