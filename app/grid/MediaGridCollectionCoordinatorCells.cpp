#include "app/grid/MediaGridCollectionCoordinator.h"

#include "app/grid/MediaGridCellItem.h"

#include <QWidget>

namespace vantrel {

void MediaGridCollectionCoordinator::makeItem(MediaGridCellItem& cell, const IndexPath& indexPath,
                                              const BrowserItemID& id)
{
    if (const MediaGridItemPresentation* item = presentationPointer(id))
        configureCell(cell, *item, indexPath);
}

void MediaGridCollectionCoordinator::reconfigureItem(const IndexPath& indexPath)
{
    if (!collectionView_)
        return;
    const std::optional<BrowserItemID> id = itemIdentifier(indexPath);
    if (!id)
        return;
    const MediaGridItemPresentation* item = presentationPointer(*id);
    MediaGridCellItem* cell = collectionView_->item(indexPath);
    if (!item || !cell)
        return;
    configureCell(*cell, *item, indexPath);
}

void MediaGridCollectionCoordinator::configureCell(MediaGridCellItem& cell,
                                                   const MediaGridItemPresentation& presentation,
                                                   const std::optional<IndexPath>& indexPath)
{
    const MediaGridCellItem::ThumbnailRequest request = thumbnailRequest(indexPath);
    cell.configure(presentation, hostConfiguration(presentation), request);
}

bool MediaGridCollectionCoordinator::hasKeyboardFocus() const
{
    if (!collectionView_)
        return false;
    const QWidget* window = collectionView_->window();
    return window && window->focusWidget() == collectionView_.data();
}

MediaGridCellItem::HostConfiguration
MediaGridCollectionCoordinator::hostConfiguration(const MediaGridItemPresentation& presentation) const
{
    MediaGridCellItem::HostConfiguration host;
    host.stateColors = configuration_.stateColors;
    host.actions = handlers_.actions;
    host.isComparison = false;
    host.allowsMetadataEditing = configuration_.allowsMetadataEditing;
    host.showsMetadataOverlays = true;
    host.showsRepresentationBorder = configuration_.showsSeparateRepresentations;
    host.representationBorderOrientation = Qt::Horizontal;
    host.isZenMode = configuration_.isZenMode;
    host.hasKeyboardFocus = hasKeyboardFocus();
    host.storesLoadedImageInThumbnailCache = true;
    host.onLoadedImage = nullptr;

    MediaGridCellItem::SupplementalOverlayValues& overlays = host.overlays;
    overlays.showsImageNumber =
        configuration_.showImageNumbers && !configuration_.isZenMode && presentation.displayIndex.has_value();
    if (const auto badge = binAssignmentBadges_.constFind(presentation.id); badge != binAssignmentBadges_.cend())
        overlays.binBadge = *badge;
    const QString& rawRef = presentation.snapshot.cullable.ref.rawValue;
    if (const auto message = operationFailureMessages_.constFind(rawRef); message != operationFailureMessages_.cend())
        overlays.operationFailureMessage = *message;
    return host;
}

} // namespace vantrel
