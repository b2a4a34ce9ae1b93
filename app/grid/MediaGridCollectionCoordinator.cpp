#include "app/grid/MediaGridCollectionCoordinator.h"

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "app/browser/ApplePhotosThumbnailLoader.h"
#include "app/grid/GridLoupeOverlay.h"
#include "app/grid/MediaGridCellItem.h"
#include "app/grid/MediaGridControls.h"
#include "app/grid/MediaGridSectionHeader.h"
#include "app/grid/MediaGridThumbnailCache.h"

#include <QMenu>
#include <QPalette>

#include <algorithm>

namespace vantrel {

MediaGridCollectionCoordinator::MediaGridCollectionCoordinator(const MediaGridCollection& value,
                                                               std::shared_ptr<MediaGridThumbnailCache> thumbnailCache,
                                                               std::shared_ptr<kestrum::Preferences> preferences,
                                                               QObject* parent)
    : QObject(parent), thumbnailCache_(std::move(thumbnailCache)), preferences_(std::move(preferences)),
      snapshot_(value.presentationSnapshot ? value.presentationSnapshot : std::make_shared<const BrowserSnapshot>()),
      configuration_(value.configuration), handlers_(value.handlers)
{
    const BrowserSnapshot& snapshot = *snapshot_;
    snapshotID_ = snapshot.id();
    structureID_ = snapshot.structureID();
    presentations_ = snapshot.presentations();
    groupingKey_ = snapshot.groupingKey();
    sections_ = snapshot.sections();
    presentationsVersion_ = snapshot.version();
    savedScrollOffset_ = value.savedScrollOffset;
    browserScrollResetID_ = value.browserScrollResetID;
    focusRequestID_ = value.focusRequestID;
    if (value.centersSelectionOnFocus)
        pendingSelectionCenterRequestID_ = value.focusRequestID;
    presentationIDs_ = snapshot.browserItemIDs();
    rebuildDisplayedIndex();
    idToIndex_ = snapshot.indexByBrowserItemID();
    refByBrowserItemID_ = snapshot.refByBrowserItemID();
    binAssignmentBadges_ = value.binAssignmentBadges;
    operationFailureMessages_ = value.operationFailureMessages;
    selectedIDs_ = snapshot.selection().itemIDs;
    selectionAnchorID_ = snapshot.selection().anchorID;
    mediaSession_ = value.mediaSession;
    sourceTabID_ = value.sourceTabID;
    sourceEndpoint_ = value.sourceEndpoint;
    updateApplePhotosThumbnailLoader();
}

MediaGridCollectionCoordinator::~MediaGridCollectionCoordinator()
{
    stopScrollObservation();
    resetThumbnailWork();
}

// ---- Making, updating and dismantling the view ----

MediaGridCollectionView* MediaGridCollectionCoordinator::makeView(QWidget* parent)
{
    auto* view = new MediaGridCollectionView(thumbnailCache_, preferences_, parent);
    view->gridLayout().setMinimumCellWidth(configuration_.minimumCellWidth, view->visibleRect());
    view->gridLayout().setShowsSectionHeaders(groupingKey_ != GridGroupingKey::none);
    collectionView_ = view;

    installViewCallbacks(*view);
    configureDataSource(*view);

    view->setAllowsKeyboardInteraction(configuration_.allowsKeyboardInteraction);

    QPointer<MediaGridCollectionView> weakView(view);
    loupeOverlay_ = std::make_unique<GridLoupeOverlay>(
        view->viewport(),
        [weakView](const QPoint& viewPoint) -> MediaGridCellItem* {
            if (!weakView)
                return nullptr;
            const auto indexPath = weakView->indexPathForItem(weakView->contentPoint(viewPoint));
            return indexPath ? weakView->item(*indexPath) : nullptr;
        },
        mediaSession_, preferences_, configuration_.isLoupeEnabled);
    view->setLoupeOverlay(loupeOverlay_.get());

    installScrollObservation(*view);

    if (focusRequestID_ > 0 && !presentations_.empty())
        view->requestKeyboardFocus(true);
    return view;
}

void MediaGridCollectionCoordinator::installViewCallbacks(MediaGridCollectionView& view)
{
    QPointer<MediaGridCollectionCoordinator> self(this);
    QPointer<MediaGridCollectionView> weakView(&view);

    view.setItemProvider([self](MediaGridCellItem& cell, const IndexPath& indexPath, const BrowserItemID& id) {
        if (self)
            self->makeItem(cell, indexPath, id);
    });
    view.setHeaderProvider([self](MediaGridSectionHeader& header, int section) {
        if (self)
            self->configureSectionHeader(header, section);
    });
    view.prefetchItems = [self](const std::vector<IndexPath>& indexPaths) {
        if (self)
            self->prefetchThumbnails(indexPaths);
    };
    view.cancelPrefetchingItems = [self](const std::vector<IndexPath>& indexPaths) {
        if (self)
            self->cancelThumbnailPrefetches(indexPaths);
    };

    view.shouldSelectItems = [self](const std::set<IndexPath>& proposed) {
        return self ? self->filterProposedSelection(proposed) : proposed;
    };
    view.shouldDeselectItems = [self](const std::set<IndexPath>& proposed) {
        return self ? self->filterProposedDeselection(proposed) : proposed;
    };
    view.didSelectItems = [self](const std::set<IndexPath>&) {
        if (self)
            self->selectionDidChangeInCollectionView();
    };
    view.didDeselectItems = [self](const std::set<IndexPath>&) {
        if (self)
            self->selectionDidChangeInCollectionView();
    };

    view.onItemInteraction = [self] {
        if (self && self->handlers_.itemInteraction)
            self->handlers_.itemInteraction();
    };
    view.onSelectionMutation = [self] {
        if (self)
            self->syncSelectionFromCollectionView();
    };
    view.onContextMenu = [self](const std::optional<IndexPath>& indexPath) -> QMenu* {
        return self ? self->contextMenu(indexPath) : nullptr;
    };
    view.itemIdentifierForOpening = [self](const IndexPath& indexPath) -> std::optional<BrowserItemID> {
        return self ? self->itemIdentifier(indexPath) : std::nullopt;
    };
    view.onOpenItem = [self](const BrowserItemID& id) {
        if (self)
            self->openItem(id);
    };
    view.onRenameItem = [self](const IndexPath& indexPath) {
        if (self)
            self->beginRename(indexPath);
    };
    view.onRequestSidebarFocus = handlers_.requestSidebarFocus;
    view.onKeyboardFocusChanged = handlers_.keyboardFocusChanged;
    view.navigationDirectionForGesture = handlers_.navigationDirectionForGesture;

    view.onColorBadgeClicked = [self, weakView](MediaGridCellItem& cell, const QPoint& globalPosition) {
        if (!self || !weakView || !cell.presentation())
            return;
        QPointer<MediaGridCellItem> weakCell(&cell);
        QMenu* menu = makeColorLabelBadgeMenu(
            self->preferences_.get(), cell.presentation()->colorLabel,
            [weakCell](kestrum::ColorLabel label) {
                if (weakCell)
                    weakCell->selectColorLabel(label);
            },
            weakView);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(globalPosition);
    };

    view.onBeginDrag = [self](const IndexPath& pressed, Qt::KeyboardModifiers modifiers) {
        if (self)
            self->beginDrag(pressed, modifiers);
    };
    view.onDragUpdated = [self](const QMimeData& data, const QPointF& point, Qt::KeyboardModifiers modifiers,
                                Qt::DropActions possible) {
        return self ? self->validateGridDrop(data, point, modifiers, possible) : Qt::IgnoreAction;
    };
    view.onPerformDrop = [self](const QMimeData& data, const QPointF& point, Qt::KeyboardModifiers modifiers,
                                Qt::DropAction action) {
        return self ? self->acceptGridDrop(data, point, modifiers, action) : false;
    };
    view.onDragExited = [self](const QPointF& point) {
        if (self)
            self->handleDragExit(point);
    };
}

void MediaGridCollectionCoordinator::update(const MediaGridCollection& value)
{
    MediaGridCollectionView* view = collectionView_;
    if (!view)
        return;
    const std::shared_ptr<const BrowserSnapshot> snapshot =
        value.presentationSnapshot ? value.presentationSnapshot : std::make_shared<const BrowserSnapshot>();
    const MediaGridConfiguration& newConfiguration = value.configuration;

    const bool widthChanged = applyMinimumCellWidth(*view, newConfiguration.minimumCellWidth);

    const bool showsHeaders = snapshot->groupingKey() != GridGroupingKey::none;
    if (view->gridLayout().showsSectionHeaders() != showsHeaders) {
        view->gridLayout().setShowsSectionHeaders(showsHeaders);
        view->invalidateLayout();
    }

    const QSet<BrowserItemID> previousSelectedIDs = selectedIDs_;
    const std::optional<BrowserItemID> previousAnchorID = selectionAnchorID_;

    const bool cellSettingsChanged = configuration_.showImageNumbers != newConfiguration.showImageNumbers ||
                                     configuration_.isZenMode != newConfiguration.isZenMode ||
                                     configuration_.stateColors != newConfiguration.stateColors ||
                                     configuration_.allowsMetadataEditing != newConfiguration.allowsMetadataEditing;
    const bool thumbnailIdentityChanged =
        configuration_.thumbnailRequestIdentity != newConfiguration.thumbnailRequestIdentity;
    const bool sessionChanged = mediaSession_ != value.mediaSession;
    const bool badgesChanged = binAssignmentBadges_ != value.binAssignmentBadges ||
                               operationFailureMessages_ != value.operationFailureMessages;

    view->setAllowsKeyboardInteraction(newConfiguration.allowsKeyboardInteraction);

    const bool snapshotChanged = snapshotID_ != snapshot->id();
    const bool structureChanged = structureID_ != snapshot->structureID();
    const qint64 previousVersion = presentationsVersion_;

    bool animate = false;
    if (presentationsVersion_ != snapshot->version() && value.stackExpansionAnimationVersion)
        animate = *value.stackExpansionAnimationVersion == snapshot->version();

    const bool focusRequested = value.focusRequestID != focusRequestID_;
    const bool centersOnFocus = focusRequested && value.centersSelectionOnFocus;

    const qint64 previousBrowserScrollResetID = browserScrollResetID_;
    browserScrollResetID_ = value.browserScrollResetID;

    if (widthChanged || thumbnailIdentityChanged || sessionChanged)
        resetThumbnailWork();

    if (snapshotChanged) {
        snapshot_ = snapshot;
        snapshotID_ = snapshot->id();
        structureID_ = snapshot->structureID();
        presentations_ = snapshot->presentations();
        presentationsVersion_ = snapshot->version();
        groupingKey_ = snapshot->groupingKey();
        sections_ = snapshot->sections();
        idToIndex_ = snapshot->indexByBrowserItemID();
        refByBrowserItemID_ = snapshot->refByBrowserItemID();
        if (structureChanged)
            rebuildPresentationIDs();
    }

    binAssignmentBadges_ = value.binAssignmentBadges;
    operationFailureMessages_ = value.operationFailureMessages;
    selectedIDs_ = snapshot->selection().itemIDs;
    selectionAnchorID_ = snapshot->selection().anchorID;
    savedScrollOffset_ = value.savedScrollOffset;
    focusRequestID_ = value.focusRequestID;
    handlers_ = value.handlers;
    if (centersOnFocus)
        pendingSelectionCenterRequestID_ = value.focusRequestID;
    mediaSession_ = value.mediaSession;
    sourceTabID_ = value.sourceTabID;
    sourceEndpoint_ = value.sourceEndpoint;
    updateApplePhotosThumbnailLoader();
    configuration_ = newConfiguration;

    if (loupeOverlay_)
        loupeOverlay_->setEnabled(mediaSession_, configuration_.isLoupeEnabled);

    view->onRequestSidebarFocus = handlers_.requestSidebarFocus;
    view->onKeyboardFocusChanged = handlers_.keyboardFocusChanged;
    view->navigationDirectionForGesture = handlers_.navigationDirectionForGesture;

    if (focusRequested && !presentations_.empty() && view->allowsKeyboardInteraction())
        view->requestKeyboardFocus(false);

    if (!structureChanged) {
        if (widthChanged || cellSettingsChanged || thumbnailIdentityChanged || badgesChanged) {
            lastUpdateLevel_ = MediaGridUpdateLevel::visibleItems;
            reconfigureVisibleItems();
        } else if (previousVersion == snapshot->version()) {
            lastUpdateLevel_ = MediaGridUpdateLevel::none;
        } else if (snapshot->version() == previousVersion + 1 && snapshot->changedPresentationIDs()) {
            lastUpdateLevel_ = MediaGridUpdateLevel::changedItems;
            reconfigureChangedItems(*snapshot->changedPresentationIDs());
        } else {
            lastUpdateLevel_ = MediaGridUpdateLevel::visibleItems;
            reconfigureVisibleItems();
        }
        const bool selectionChanged = previousSelectedIDs != selectedIDs_ || previousAnchorID != selectionAnchorID_;
        applySelectionToCollectionView(false, previousSelectedIDs, selectionChanged);
        restoreSavedScrollOffsetIfNeeded();
        centerSelectionIfRequested();
        return;
    }

    lastUpdateLevel_ = MediaGridUpdateLevel::fullApplication;
    QPointer<MediaGridCollectionCoordinator> self(this);
    applyDataSourceSnapshot(animate, browserScrollResetID_ != previousBrowserScrollResetID, [self](bool restored) {
        if (self)
            self->snapshotApplied(restored);
    });
}

bool MediaGridCollectionCoordinator::applyMinimumCellWidth(MediaGridCollectionView& view, double width)
{
    MediaGridEdgeToEdgeLayout& layout = view.gridLayout();
    if (layout.minimumCellWidth() == width)
        return false;
    const double offset = view.contentOffsetY();
    const auto change = layout.setMinimumCellWidth(width, view.visibleRect(), [&view](const IndexPath& path) {
        return view.selectionIndexPaths().contains(path);
    });
    // The layout has already laid itself out again; the view must take the
    // new content size before the offset moves.
    view.invalidateLayout();
    if (change.contentOffsetAdjustment)
        view.setContentOffsetY(
            std::clamp(offset + *change.contentOffsetAdjustment, 0.0, std::max(view.maximumContentOffsetY(), 0.0)));
    return change.changed;
}

void MediaGridCollectionCoordinator::dismantle()
{
    if (collectionView_)
        collectionView_->onScrollWheel = nullptr;
    stopScrollObservation();
    resetThumbnailWork();
    if (loupeOverlay_)
        loupeOverlay_->teardown();
    if (collectionView_)
        collectionView_->setLoupeOverlay(nullptr);
}

// ---- Data ----

void MediaGridCollectionCoordinator::configureDataSource(MediaGridCollectionView& view)
{
    collectionView_ = &view;
    QPointer<MediaGridCollectionCoordinator> self(this);
    applyDataSourceSnapshot(false, false, [self](bool) {
        if (self)
            self->initialSnapshotApplied();
    });
}

void MediaGridCollectionCoordinator::applyDataSourceSnapshot(bool animating, bool resetsScroll,
                                                             std::function<void(bool)> completion)
{
    if (!collectionView_)
        return;
    std::vector<MediaGridDataSource::Section> dataSections;
    dataSections.reserve(sections_.size());
    for (const BrowserSection& section : sections_) {
        MediaGridDataSource::Section dataSection{section.id, {}};
        if (!collapsedSectionIDs_.contains(section.id))
            dataSection.itemIDs = section.itemIDs;
        dataSections.push_back(std::move(dataSection));
    }
    presentationIDs_.clear();
    for (const auto& dataSection : dataSections)
        presentationIDs_.insert(presentationIDs_.end(), dataSection.itemIDs.begin(), dataSection.itemIDs.end());
    rebuildDisplayedIndex();

    const std::optional<ScrollAnchor> anchor = captureScrollAnchor();
    ++pendingDataSourceSnapshotApplications_;
    QPointer<MediaGridCollectionCoordinator> self(this);
    collectionView_->applyDataSource(MediaGridDataSource(std::move(dataSections)), animating,
                                     [self, anchor, resetsScroll, completion] {
                                         if (!self)
                                             return;
                                         --self->pendingDataSourceSnapshotApplications_;
                                         MediaGridCollectionView* view = self->collectionView_;
                                         bool positioned = false;
                                         if (resetsScroll && view) {
                                             view->layoutSubtreeIfNeeded();
                                             view->setContentOffsetY(0);
                                             self->hasRestoredScroll_ = true;
                                             positioned = true;
                                         } else if (view) {
                                             positioned = self->restoreScrollAnchor(anchor);
                                         }
                                         if (completion)
                                             completion(positioned);
                                     });
}

void MediaGridCollectionCoordinator::rebuildPresentationIDs()
{
    QSet<QString> sectionIDs;
    for (const BrowserSection& section : sections_)
        sectionIDs.insert(section.id);
    collapsedSectionIDs_.intersect(sectionIDs);
    presentationIDs_.clear();
    for (const BrowserSection& section : sections_)
        if (!collapsedSectionIDs_.contains(section.id))
            presentationIDs_.insert(presentationIDs_.end(), section.itemIDs.begin(), section.itemIDs.end());
    rebuildDisplayedIndex();
}

void MediaGridCollectionCoordinator::rebuildDisplayedIndex()
{
    displayedIndexByID_.clear();
    displayedIndexByID_.reserve(qsizetype(presentationIDs_.size()));
    for (size_t index = 0; index < presentationIDs_.size(); ++index)
        displayedIndexByID_.insert(presentationIDs_[index], int(index));
}

void MediaGridCollectionCoordinator::reconfigureVisibleItems()
{
    if (!collectionView_)
        return;
    for (const IndexPath& indexPath : collectionView_->indexPathsForVisibleItems())
        reconfigureItem(indexPath);
}

void MediaGridCollectionCoordinator::reconfigureChangedItems(const QSet<BrowserItemID>& ids)
{
    if (!collectionView_)
        return;
    for (const BrowserItemID& id : ids)
        if (const auto indexPath = collectionView_->dataSource().indexPath(id))
            reconfigureItem(*indexPath);
}

std::optional<MediaGridItemPresentation> MediaGridCollectionCoordinator::presentation(const BrowserItemID& id) const
{
    if (const MediaGridItemPresentation* found = presentationPointer(id))
        return *found;
    return std::nullopt;
}

const MediaGridItemPresentation* MediaGridCollectionCoordinator::presentationPointer(const BrowserItemID& id) const
{
    const auto found = idToIndex_.constFind(id);
    if (found == idToIndex_.constEnd() || *found < 0 || size_t(*found) >= presentations_.size())
        return nullptr;
    return &presentations_[size_t(*found)];
}

std::optional<BrowserItemID> MediaGridCollectionCoordinator::itemIdentifier(const IndexPath& indexPath) const
{
    if (!collectionView_)
        return std::nullopt;
    return collectionView_->dataSource().itemIdentifier(indexPath);
}

// ---- Opening and renaming ----

void MediaGridCollectionCoordinator::openItem(const BrowserItemID& id)
{
    const auto found = presentation(id);
    if (!found)
        return;
    selectItemForOpening(id);
    if (handlers_.openItem)
        handlers_.openItem(*found);
}

void MediaGridCollectionCoordinator::beginRename(const IndexPath& indexPath)
{
    if (!sourceEndpoint_ || !sourceEndpoint_->capabilities().contains(kestrum::MediaEndpointCapabilities::rename))
        return;
    MediaGridCollectionView* view = collectionView_;
    if (!view)
        return;
    const auto id = itemIdentifier(indexPath);
    const MediaGridItemPresentation* target = id ? presentationPointer(*id) : nullptr;
    if (!target)
        return;

    std::vector<MediaGridItemPresentation> selected;
    for (const IndexPath& path : view->selectionIndexPaths()) // ascending
        if (const auto selectedID = itemIdentifier(path))
            if (const MediaGridItemPresentation* found = presentationPointer(*selectedID))
                selected.push_back(*found);

    if (selected.size() == 1 && view->item(indexPath)) {
        if (target->isLocked)
            return;
        QPointer<MediaGridCollectionCoordinator> self(this);
        view->beginInlineRename(indexPath, [self, renamed = selected.front()](const QString& newName) {
            if (self)
                self->commitInlineRename(renamed, newName);
        });
        return;
    }
    if (!selected.empty() && handlers_.presentBatchRename)
        handlers_.presentBatchRename(selected);
}

void MediaGridCollectionCoordinator::commitInlineRename(const MediaGridItemPresentation& presentation,
                                                        const QString& newName)
{
    if (handlers_.inlineRename)
        handlers_.inlineRename(presentation, newName);
}

// ---- Sections ----

void MediaGridCollectionCoordinator::toggleSectionCollapse(const QString& sectionID)
{
    if (!collectionView_)
        return;
    if (!collapsedSectionIDs_.remove(sectionID))
        collapsedSectionIDs_.insert(sectionID);
    QPointer<MediaGridCollectionCoordinator> self(this);
    applyDataSourceSnapshot(false, false, [self](bool) {
        if (self)
            self->collapsedSectionsApplied();
    });
}

// ---- Completions of data applications ----

void MediaGridCollectionCoordinator::snapshotApplied(bool restored)
{
    if (!collectionView_)
        return;
    reconfigureVisibleItems();
    applySelectionToCollectionView(true, std::nullopt, true);
    const bool restoring = restoreSavedScrollOffsetIfNeeded();
    if (!restored && !restoring)
        revealSelection();
    centerSelectionIfRequested();
}

void MediaGridCollectionCoordinator::initialSnapshotApplied()
{
    if (!collectionView_)
        return;
    applySelectionToCollectionView(true, std::nullopt, true);
    restoreSavedScrollOffsetIfNeeded();
    centerSelectionIfRequested();
}

void MediaGridCollectionCoordinator::collapsedSectionsApplied()
{
    if (!collectionView_)
        return;
    collectionView_->invalidateLayout();
    applySelectionToCollectionView(true, std::nullopt, true);
}

} // namespace vantrel
