#include "app/grid/MediaGridCollectionCoordinator.h"

#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

#include <algorithm>

// The grid's selection exists three times: the tab's (in each snapshot),
// the coordinator's mirror (selectedIDs_, selectionAnchorID_) and the
// view's index paths with its keyboard anchor and cursor. The view changes
// first on user input; the mirror reads it back and reports it; the next
// update pushes the tab's selection into the view again.
namespace vantrel {

void MediaGridCollectionCoordinator::setKeyboardModifiersSource(std::function<Qt::KeyboardModifiers()> source)
{
    keyboardModifiers_ = std::move(source);
}

Qt::KeyboardModifiers MediaGridCollectionCoordinator::currentModifiers() const
{
    return keyboardModifiers_ ? keyboardModifiers_() : QGuiApplication::keyboardModifiers();
}

void MediaGridCollectionCoordinator::syncSelectionFromCollectionView()
{
    if (isSynchronizingSelection_ || pendingDataSourceSnapshotApplications_ != 0 || !collectionView_)
        return;
    QSet<BrowserItemID> ids;
    for (const IndexPath& indexPath : collectionView_->selectionIndexPaths())
        if (const auto id = itemIdentifier(indexPath))
            ids.insert(*id);
    selectedIDs_ = std::move(ids);
    if (handlers_.selectionChanged)
        handlers_.selectionChanged(selectedIDs_, selectionAnchorID_);
}

void MediaGridCollectionCoordinator::applySelectionToCollectionView(
    bool fullResync, const std::optional<QSet<BrowserItemID>>& previousSelectedIDs, bool resetKeyboardAnchorToo)
{
    MediaGridCollectionView* view = collectionView_;
    if (!view)
        return;
    isSynchronizingSelection_ = true;
    if (fullResync || !previousSelectedIDs) {
        const std::set<IndexPath> desired = indexPaths(selectedIDs_);
        const std::set<IndexPath>& current = view->selectionIndexPaths();
        std::set<IndexPath> toDeselect;
        std::set_difference(current.begin(), current.end(), desired.begin(), desired.end(),
                            std::inserter(toDeselect, toDeselect.end()));
        if (!toDeselect.empty())
            view->deselectItems(toDeselect);
        std::set<IndexPath> toSelect;
        const std::set<IndexPath>& now = view->selectionIndexPaths();
        std::set_difference(desired.begin(), desired.end(), now.begin(), now.end(),
                            std::inserter(toSelect, toSelect.end()));
        if (!toSelect.empty())
            view->selectItems(toSelect);
    } else {
        const std::set<IndexPath> removed =
            indexPaths(QSet<BrowserItemID>(*previousSelectedIDs).subtract(selectedIDs_));
        if (!removed.empty())
            view->deselectItems(removed);
        const std::set<IndexPath> added = indexPaths(QSet<BrowserItemID>(selectedIDs_).subtract(*previousSelectedIDs));
        if (!added.empty())
            view->selectItems(added);
    }
    if (resetKeyboardAnchorToo)
        resetKeyboardAnchor();
    isSynchronizingSelection_ = false;
}

std::set<MediaGridCollectionCoordinator::IndexPath>
MediaGridCollectionCoordinator::indexPaths(const QSet<BrowserItemID>& ids) const
{
    std::set<IndexPath> result;
    if (!collectionView_)
        return result;
    for (const BrowserItemID& id : ids)
        if (const auto indexPath = collectionView_->dataSource().indexPath(id))
            result.insert(*indexPath);
    return result;
}

bool MediaGridCollectionCoordinator::hasPresentation(const IndexPath& indexPath) const
{
    const auto id = itemIdentifier(indexPath);
    return id && presentationPointer(*id);
}

void MediaGridCollectionCoordinator::resetKeyboardAnchor()
{
    if (!collectionView_)
        return;
    std::optional<IndexPath> indexPath;
    if (selectionAnchorID_)
        indexPath = collectionView_->dataSource().indexPath(*selectionAnchorID_);
    collectionView_->keyboardAnchor = indexPath;
    collectionView_->keyboardCursor = indexPath;
}

namespace {

// The anchor, else any selected item.
std::optional<BrowserItemID> selectionFocusItem(const std::optional<BrowserItemID>& anchor,
                                                const QSet<BrowserItemID>& selected)
{
    if (anchor)
        return anchor;
    if (!selected.isEmpty())
        return *selected.cbegin();
    return std::nullopt;
}

} // namespace

void MediaGridCollectionCoordinator::revealSelection()
{
    if (!collectionView_)
        return;
    const auto id = selectionFocusItem(selectionAnchorID_, selectedIDs_);
    if (!id)
        return;
    if (const auto indexPath = collectionView_->dataSource().indexPath(*id))
        collectionView_->scrollToItems({*indexPath}, MediaGridCollectionView::ScrollPosition::nearestHorizontalEdge);
}

void MediaGridCollectionCoordinator::centerSelectionIfRequested()
{
    if (!pendingSelectionCenterRequestID_ || !collectionView_)
        return;
    const auto id = selectionFocusItem(selectionAnchorID_, selectedIDs_);
    if (!id)
        return;
    const auto indexPath = collectionView_->dataSource().indexPath(*id);
    if (!indexPath)
        return;
    const qint64 requestID = *pendingSelectionCenterRequestID_;
    pendingSelectionCenterRequestID_.reset();
    QPointer<MediaGridCollectionCoordinator> self(this);
    QTimer::singleShot(0, this, [self, requestID, path = *indexPath, handled = handlers_.focusRequestHandled] {
        if (!self)
            return;
        self->scrollItemToVisibleCenter(path, [handled, requestID] {
            if (handled)
                handled(requestID);
        });
    });
}

void MediaGridCollectionCoordinator::selectAllInSection(const QString& sectionID)
{
    MediaGridCollectionView* view = collectionView_;
    if (!view)
        return;
    const auto section = std::find_if(sections_.begin(), sections_.end(),
                                      [&](const BrowserSection& candidate) { return candidate.id == sectionID; });
    if (section == sections_.end() || collapsedSectionIDs_.contains(sectionID))
        return;
    std::set<IndexPath> sectionPaths;
    for (const BrowserItemID& id : section->itemIDs)
        if (const auto indexPath = view->dataSource().indexPath(id))
            sectionPaths.insert(*indexPath);
    if (sectionPaths.empty())
        return;

    const std::set<IndexPath>& current = view->selectionIndexPaths();
    const bool allSelected = std::includes(current.begin(), current.end(), sectionPaths.begin(), sectionPaths.end());
    if (allSelected) {
        view->deselectItems(sectionPaths);
    } else if (currentModifiers().testFlag(Qt::ControlModifier)) {
        std::set<IndexPath> combined = current;
        combined.insert(sectionPaths.begin(), sectionPaths.end());
        view->setSelectionIndexPaths(std::move(combined));
    } else {
        view->setSelectionIndexPaths(sectionPaths);
    }
    selectionAnchorID_ = section->itemIDs.empty() ? std::nullopt : std::optional(section->itemIDs.front());
    syncSelectionFromCollectionView();
}

QMenu* MediaGridCollectionCoordinator::contextMenu(const std::optional<IndexPath>& indexPath)
{
    MediaGridCollectionView* view = collectionView_;
    if (!indexPath || !view)
        return nullptr;
    const auto id = itemIdentifier(*indexPath);
    const MediaGridItemPresentation* clicked = id ? presentationPointer(*id) : nullptr;
    if (!clicked)
        return nullptr;

    if (!view->selectionIndexPaths().contains(*indexPath)) {
        view->setSelectionIndexPaths({*indexPath});
        selectionAnchorID_ = *id;
        view->keyboardAnchor = *indexPath;
        view->keyboardCursor = *indexPath;
        syncSelectionFromCollectionView();
    }

    std::vector<MediaGridItemPresentation> selected;
    for (const IndexPath& path : view->selectionIndexPaths())
        if (const auto selectedID = itemIdentifier(path))
            if (const MediaGridItemPresentation* found = presentationPointer(*selectedID))
                selected.push_back(*found);

    if (!handlers_.contextMenuProvider)
        return nullptr;
    QPointer<MediaGridCollectionCoordinator> self(this);
    const BrowserItemID clickedID = *id;
    const IndexPath clickedPath = *indexPath;
    return handlers_.contextMenuProvider(
        *clicked, selected,
        [self, clickedID] {
            if (self)
                self->renameItem(clickedID);
        },
        [self, clickedPath](const AutoStackMode& mode) {
            if (self)
                self->showAutoStackPopover(mode, clickedPath);
        },
        view);
}

void MediaGridCollectionCoordinator::selectItemForOpening(const BrowserItemID& id)
{
    MediaGridCollectionView* view = collectionView_;
    if (!view)
        return;
    QSet<BrowserItemID> ids;
    for (const IndexPath& indexPath : view->selectionIndexPaths())
        if (const auto selectedID = itemIdentifier(indexPath))
            ids.insert(*selectedID);
    if (!ids.contains(id))
        ids = {id};
    selectedIDs_ = ids;
    selectionAnchorID_ = id;
    const auto indexPath = view->dataSource().indexPath(id);
    view->keyboardAnchor = indexPath;
    view->keyboardCursor = indexPath;
    if (handlers_.selectionChanged)
        handlers_.selectionChanged(selectedIDs_, selectionAnchorID_);
}

void MediaGridCollectionCoordinator::renameItem(const BrowserItemID& id)
{
    if (!collectionView_)
        return;
    if (const auto indexPath = collectionView_->dataSource().indexPath(id))
        beginRename(*indexPath);
}

void MediaGridCollectionCoordinator::handleFocusGridNotification(QWidget* window)
{
    MediaGridCollectionView* view = collectionView_;
    if (!view)
        return;
    if (window && window != view->window())
        return;
    if (view->allowsKeyboardInteraction())
        view->requestKeyboardFocus(false);
}

std::set<MediaGridCollectionCoordinator::IndexPath>
MediaGridCollectionCoordinator::withPresentations(const std::set<IndexPath>& indexPaths) const
{
    std::set<IndexPath> shown;
    for (const IndexPath& indexPath : indexPaths)
        if (hasPresentation(indexPath))
            shown.insert(indexPath);
    return shown;
}

std::set<MediaGridCollectionCoordinator::IndexPath>
MediaGridCollectionCoordinator::filterProposedSelection(const std::set<IndexPath>& proposed)
{
    std::set<IndexPath> result = withPresentations(proposed);
    MediaGridCollectionView* view = collectionView_;
    if (!view || view->isPerformingSelectionMutation())
        return result;
    if (view->pendingDragDeselect)
        return view->selectionIndexPaths();

    const Qt::KeyboardModifiers modifiers = currentModifiers();
    if (modifiers.testFlag(Qt::ShiftModifier) && !result.empty()) {
        const std::set<IndexPath> range = rangeSelection(*result.rbegin());
        if (!modifiers.testFlag(Qt::ControlModifier))
            deselectItems(range);
        return range;
    }
    std::optional<IndexPath> last;
    if (!result.empty())
        last = *result.rbegin();
    selectionAnchorID_ = last ? itemIdentifier(*last) : std::nullopt;
    view->keyboardAnchor = last;
    view->keyboardCursor = last;
    return result;
}

std::set<MediaGridCollectionCoordinator::IndexPath>
MediaGridCollectionCoordinator::filterProposedDeselection(const std::set<IndexPath>& proposed)
{
    std::set<IndexPath> result = withPresentations(proposed);
    MediaGridCollectionView* view = collectionView_;
    if (!view || view->isPerformingSelectionMutation())
        return result;

    const Qt::KeyboardModifiers modifiers = currentModifiers();
    if (modifiers.testFlag(Qt::ShiftModifier) && !result.empty()) {
        const std::set<IndexPath> range = rangeSelection(*result.rbegin());
        if (modifiers.testFlag(Qt::ControlModifier)) {
            std::set<IndexPath> missing;
            const std::set<IndexPath>& current = view->selectionIndexPaths();
            std::set_difference(range.begin(), range.end(), current.begin(), current.end(),
                                std::inserter(missing, missing.end()));
            if (!missing.empty()) {
                isSynchronizingSelection_ = true;
                view->selectItems(missing);
                isSynchronizingSelection_ = false;
            }
        } else {
            deselectItems(range);
        }
        syncSelectionFromCollectionView();
        return {};
    }
    selectionAnchorID_ = result.empty() ? std::nullopt : itemIdentifier(*result.rbegin());
    return result;
}

void MediaGridCollectionCoordinator::selectionDidChangeInCollectionView()
{
    if (collectionView_ && collectionView_->isPerformingSelectionMutation())
        return;
    syncSelectionFromCollectionView();
}

std::set<MediaGridCollectionCoordinator::IndexPath>
MediaGridCollectionCoordinator::rangeSelection(const IndexPath& to) const
{
    std::set<IndexPath> range;
    if (!collectionView_)
        return range;
    const auto clickedID = itemIdentifier(to);
    if (!clickedID)
        return range;
    const auto clicked = displayedIndexByID_.constFind(*clickedID);
    if (clicked == displayedIndexByID_.constEnd())
        return range;

    std::optional<int> anchorIndex;
    if (selectionAnchorID_)
        if (const auto found = displayedIndexByID_.constFind(*selectionAnchorID_);
            found != displayedIndexByID_.constEnd())
            anchorIndex = *found;
    const auto leastPosition = [this](auto&& ids) -> std::optional<int> {
        std::optional<int> least;
        for (const auto& id : ids)
            if (const auto found = displayedIndexByID_.constFind(id); found != displayedIndexByID_.constEnd())
                least = least ? std::min(*least, *found) : *found;
        return least;
    };
    if (!anchorIndex) {
        std::vector<BrowserItemID> viewSelection;
        for (const IndexPath& indexPath : collectionView_->selectionIndexPaths())
            if (const auto id = itemIdentifier(indexPath))
                viewSelection.push_back(*id);
        anchorIndex = leastPosition(viewSelection);
    }
    if (!anchorIndex)
        anchorIndex = leastPosition(selectedIDs_);
    if (!anchorIndex)
        anchorIndex = *clicked;

    const int from = std::min(*anchorIndex, *clicked);
    const int through = std::max(*anchorIndex, *clicked);
    for (int index = from; index <= through; ++index)
        if (const auto indexPath = collectionView_->dataSource().indexPath(presentationIDs_[size_t(index)]))
            range.insert(*indexPath);
    return range;
}

void MediaGridCollectionCoordinator::deselectItems(const std::set<IndexPath>& keep)
{
    MediaGridCollectionView* view = collectionView_;
    if (!view)
        return;
    std::set<IndexPath> outside;
    const std::set<IndexPath>& current = view->selectionIndexPaths();
    std::set_difference(current.begin(), current.end(), keep.begin(), keep.end(),
                        std::inserter(outside, outside.end()));
    if (outside.empty())
        return;
    isSynchronizingSelection_ = true;
    view->deselectItems(outside);
    isSynchronizingSelection_ = false;
}

} // namespace vantrel
