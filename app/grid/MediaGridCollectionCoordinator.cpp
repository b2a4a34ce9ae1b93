#include "app/grid/MediaGridCollectionCoordinator.h"

#include "app/browser/ApplePhotosThumbnailLoader.h"
#include "app/grid/GridLoupeOverlay.h"
#include "app/grid/MediaGridThumbnailCache.h"

// Placeholder bodies: the update cycle is being written.
namespace vantrel {

MediaGridCollectionCoordinator::MediaGridCollectionCoordinator(const MediaGridCollection& value,
                                                               std::shared_ptr<MediaGridThumbnailCache> thumbnailCache,
                                                               std::shared_ptr<kestrum::Preferences> preferences,
                                                               QObject* parent)
    : QObject(parent), thumbnailCache_(std::move(thumbnailCache)), preferences_(std::move(preferences)),
      snapshot_(value.presentationSnapshot), configuration_(value.configuration), handlers_(value.handlers)
{
}

MediaGridCollectionCoordinator::~MediaGridCollectionCoordinator() = default;

MediaGridCollectionView* MediaGridCollectionCoordinator::makeView(QWidget* parent)
{
    auto* view = new MediaGridCollectionView(thumbnailCache_, preferences_, parent);
    collectionView_ = view;
    return view;
}
void MediaGridCollectionCoordinator::update(const MediaGridCollection&) {}
void MediaGridCollectionCoordinator::dismantle() {}
void MediaGridCollectionCoordinator::configureDataSource(MediaGridCollectionView&) {}
void MediaGridCollectionCoordinator::applyDataSourceSnapshot(bool, bool, std::function<void(bool)>) {}
void MediaGridCollectionCoordinator::rebuildPresentationIDs() {}
void MediaGridCollectionCoordinator::rebuildDisplayedIndex() {}
void MediaGridCollectionCoordinator::reconfigureVisibleItems() {}
void MediaGridCollectionCoordinator::reconfigureChangedItems(const QSet<BrowserItemID>&) {}
std::optional<MediaGridItemPresentation> MediaGridCollectionCoordinator::presentation(const BrowserItemID&) const
{
    return std::nullopt;
}
const MediaGridItemPresentation* MediaGridCollectionCoordinator::presentationPointer(const BrowserItemID&) const
{
    return nullptr;
}
std::optional<BrowserItemID> MediaGridCollectionCoordinator::itemIdentifier(const IndexPath&) const
{
    return std::nullopt;
}
void MediaGridCollectionCoordinator::openItem(const BrowserItemID&) {}
void MediaGridCollectionCoordinator::beginRename(const IndexPath&) {}
void MediaGridCollectionCoordinator::commitInlineRename(const MediaGridItemPresentation&, const QString&) {}
void MediaGridCollectionCoordinator::toggleSectionCollapse(const QString&) {}
void MediaGridCollectionCoordinator::snapshotApplied(bool) {}
void MediaGridCollectionCoordinator::initialSnapshotApplied() {}
void MediaGridCollectionCoordinator::collapsedSectionsApplied() {}

} // namespace vantrel
