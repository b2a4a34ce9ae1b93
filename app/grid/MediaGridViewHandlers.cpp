#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "Kestrum/stacks/StackDisplayItem.h"
#include "app/browser/AutoStackPopover.h"
#include "app/browser/BrowserStore.h"
#include "app/common/BackgroundCall.h"
#include "app/culling/CullingActionCommand.h"
#include "app/fullview/FullViewController.h"
#include "app/grid/MediaGridContextMenu.h"
#include "app/grid/MediaGridView.h"
#include "app/shell/WorkspacePreferences.h"
#include "app/state/AppState.h"
#include "app/state/ItemSheetAvailability.h"
#include "app/tabs/TabContext.h"
#include "persistence/VantrelStore.h"
#include "persistence/stores/CustomOrderStore.h"

#include <QGuiApplication>
#include <QPointer>

#include <unordered_set>

namespace vantrel {

namespace {

// The key texts of the arrow keys.
const QString upArrowKey = QString(QChar(0xF700));
const QString downArrowKey = QString(QChar(0xF701));
const QString leftArrowKey = QString(QChar(0xF702));
const QString rightArrowKey = QString(QChar(0xF703));

std::optional<MediaGridNavigationDirection> directionOfBoundGesture(const KeyGesture& gesture)
{
    // The browser's navigation commands are bound to the plain arrow keys.
    if (!gesture.modifiers.isEmpty())
        return std::nullopt;
    if (gesture.key == upArrowKey)
        return MediaGridNavigationDirection::up;
    if (gesture.key == leftArrowKey)
        return MediaGridNavigationDirection::left;
    if (gesture.key == downArrowKey)
        return MediaGridNavigationDirection::down;
    if (gesture.key == rightArrowKey)
        return MediaGridNavigationDirection::right;
    return std::nullopt;
}

} // namespace

std::optional<MediaGridNavigationDirection> MediaGridView::navigationDirection(const KeyGesture& gesture)
{
    if (auto direction = directionOfBoundGesture(gesture))
        return direction;
    // Shift extends the selection in the direction of the key without it.
    KeyGesture withoutShift = gesture;
    withoutShift.modifiers = KeyModifierSet(
        gesture.modifiers.rawValue() &
        (KeyModifierSet::command.rawValue() | KeyModifierSet::option.rawValue() | KeyModifierSet::control.rawValue()));
    return directionOfBoundGesture(withoutShift);
}

std::vector<kestrum::SessionCullable> MediaGridView::actionTargets(const MediaGridItemPresentation& item) const
{
    const BrowserStore& store = tab_->browserStore();
    if (store.selectedRawRefsCache().contains(item.snapshot.cullable.ref.rawValue))
        return store.selectedSnapshotsCache();
    return {item.snapshot};
}

MediaGridItemActions MediaGridView::makeItemActions() const
{
    const QPointer<MediaGridView> self(const_cast<MediaGridView*>(this));
    const auto perform = [self](const MediaGridItemPresentation& item, const CullingActionCommand& command) {
        if (self)
            self->state_.performCullingCommandOnSnapshots(command, self->actionTargets(item), self->tab_);
    };
    MediaGridItemActions actions;
    // A star on a cell toggles its rating (0 clears it).
    actions.setRating = [perform](const MediaGridItemPresentation& item, qint64 rating) {
        perform(item, cullingcommand::ToggleRating{int(rating)});
    };
    actions.setColorLabel = [perform](const MediaGridItemPresentation& item, kestrum::ColorLabel label) {
        perform(item, cullingcommand::SetColorLabel{label});
    };
    actions.toggleFlag = [perform](const MediaGridItemPresentation& item) {
        perform(item, cullingcommand::ToggleFlag{});
    };
    actions.toggleFavorite = [perform](const MediaGridItemPresentation& item) {
        perform(item, cullingcommand::ToggleFavorite{});
    };
    actions.toggleReject = [perform](const MediaGridItemPresentation& item) {
        perform(item, cullingcommand::ToggleReject{});
    };
    // Unlocking acts on the clicked item alone.
    actions.unlock = [self](const MediaGridItemPresentation& item) {
        if (self)
            self->state_.setLocked(false, {item.snapshot}, self->tab_);
    };
    actions.toggleStackExpansion = [self](const MediaGridItemPresentation& item) {
        if (!self || !self->tab_->allowsStacking())
            return;
        const auto displayItem = self->tab_->stackDisplayItemForID(item.id);
        if (!displayItem || !displayItem->stack)
            return;
        self->tab_->updateStackDisplayState(displayItem->stack->id);
    };
    return actions;
}

void MediaGridView::applySelection(const QSet<BrowserItemID>& ids, const std::optional<BrowserItemID>& anchor)
{
    std::optional<BrowserItemID> resolvedAnchor;
    if (anchor && ids.contains(*anchor)) {
        resolvedAnchor = anchor;
    } else {
        for (const BrowserItemID& id : tab_->browserStore().snapshot()->browserItemIDs()) {
            if (ids.contains(id)) {
                resolvedAnchor = id;
                break;
            }
        }
    }
    if (!ids.isEmpty())
        tab_->setHasUserEstablishedFocus(true);
    tab_->browserStore().setSelection(ids, resolvedAnchor);
}

std::vector<kestrum::CullableRef> MediaGridView::expandedRefs(const kestrum::StackDisplayItem& item) const
{
    // A collapsed stack stands for all its members.
    if (item.isStackRepresentative && !item.isStackExpanded && item.stack)
        return item.stack->memberRefs;
    return {item.snapshot.cullable.ref};
}

std::vector<kestrum::SessionCullable> MediaGridView::dragSnapshots(const std::vector<QString>& ids) const
{
    std::vector<kestrum::SessionCullable> result;
    if (tab_->showsSeparateRepresentations()) {
        const auto snapshot = tab_->browserStore().snapshot();
        for (const QString& id : ids) {
            const auto index = snapshot->indexByID().constFind(id);
            if (index == snapshot->indexByID().cend())
                continue;
            const MediaGridItemPresentation& presentation = snapshot->presentations()[size_t(*index)];
            if (!presentation.representedAsset) {
                result.push_back(presentation.snapshot);
                continue;
            }
            // A cell of one file carries only that file.
            kestrum::SessionCullable item = presentation.snapshot;
            item.cullable.assets = {*presentation.representedAsset};
            result.push_back(std::move(item));
        }
        return result;
    }
    std::unordered_set<kestrum::CullableRef> seen;
    return loadedItems(ids, seen);
}

std::vector<kestrum::SessionCullable> MediaGridView::loadedItems(const std::vector<QString>& ids,
                                                                 std::unordered_set<kestrum::CullableRef>& seen) const
{
    std::vector<kestrum::SessionCullable> items;
    const auto& loaded = tab_->browserStore().sourceSnapshotsByRef();
    for (const QString& id : ids) {
        const auto displayItem = tab_->stackDisplayItemForID(id);
        if (!displayItem)
            continue;
        for (const kestrum::CullableRef& ref : expandedRefs(*displayItem)) {
            if (!seen.insert(ref).second)
                continue;
            if (const auto item = loaded.constFind(ref); item != loaded.cend())
                items.push_back(*item);
        }
    }
    return items;
}

void MediaGridView::stackDrop(const std::vector<QString>& draggedIDs, const QString& targetID)
{
    const auto endpoint = sourceEndpoint();
    if (!tab_->allowsStacking() || !endpoint ||
        !endpoint->capabilities().contains(kestrum::MediaEndpointCapabilities::updateMetadata) || !tab_->mediaSession())
        return;
    const auto target = tab_->stackDisplayItemForID(targetID);
    if (!target)
        return;
    const kestrum::CullableRef& targetRef = target->snapshot.cullable.ref;
    std::unordered_set<kestrum::CullableRef> seen{targetRef};
    const std::vector<kestrum::SessionCullable> dropped = loadedItems(draggedIDs, seen);
    if (!dropped.empty())
        state_.stackDroppedItems(*target, dropped, tab_);
}

bool MediaGridView::arrangeDrop(const std::vector<QString>& draggedIDs, const std::optional<QString>& targetID,
                                const std::vector<QString>& sectionIDs)
{
    const auto rawRefs = [this](const std::vector<QString>& ids) {
        QSet<QString> refs;
        for (const QString& id : ids) {
            if (const auto displayItem = tab_->stackDisplayItemForID(id)) {
                for (const kestrum::CullableRef& ref : expandedRefs(*displayItem))
                    refs.insert(ref.rawValue);
            }
        }
        return refs;
    };
    const QSet<QString> moved = rawRefs(draggedIDs);
    const QSet<QString> rest = rawRefs(sectionIDs) - moved;
    if (moved.isEmpty() || rest.isEmpty())
        return false;
    std::optional<QString> target;
    if (targetID) {
        if (const auto displayItem = tab_->stackDisplayItemForID(*targetID))
            target = displayItem->snapshot.cullable.ref.rawValue;
    }
    if (!tab_->arrangeInCustomOrder(moved, target, rest))
        return false;
    if (!tab_->showsSeparateRepresentations()) {
        const auto snapshot = tab_->browserStore().snapshot();
        QSet<BrowserItemID> selection;
        std::optional<BrowserItemID> anchor;
        for (const QString& id : draggedIDs) {
            const auto found = snapshot->browserItemIDByRawRef().constFind(id);
            if (found == snapshot->browserItemIDByRawRef().cend())
                continue;
            selection.insert(*found);
            if (id == draggedIDs.front())
                anchor = *found;
        }
        if (!selection.isEmpty())
            tab_->setHasUserEstablishedFocus(true);
        tab_->browserStore().setSelection(selection, anchor);
    }
    // The order is kept for the source; a failed write is logged by the
    // store and leaves the order shown as it is.
    const std::optional<QString> key = tab_->sourceIdentityKey();
    const auto& store = state_.persistenceStore();
    if (key && store && store->customOrders) {
        runInBackground(
            this, std::stop_token(),
            [orders = store->customOrders, entries = tab_->customOrderEntries(), key = *key](std::stop_token) {
                orders->saveCustomOrders(entries, key);
                return true;
            },
            [](bool) {});
    }
    return true;
}

MediaGridHandlers MediaGridView::makeHandlers() const
{
    const QPointer<MediaGridView> self(const_cast<MediaGridView*>(this));
    MediaGridHandlers handlers;
    handlers.scrollOffsetChanged = [self](double offset) {
        if (self)
            self->tab_->setSavedGridScrollOffset(offset);
    };
    handlers.focusRequestHandled = [self](qint64 requestID) {
        if (self)
            self->state_.acknowledgeGridFocusRequest(requestID);
    };
    handlers.dragSnapshots = [self](const std::vector<QString>& ids) {
        return self ? self->dragSnapshots(ids) : std::vector<kestrum::SessionCullable>{};
    };
    handlers.openDroppedSources = [self](const std::vector<SourceOpenDropItem>& items) {
        // Alt held at the drop opens folders with their subfolders.
        const bool includesSubfolders = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
        if (self)
            self->state_.openDroppedSources(items, includesSubfolders);
    };
    handlers.actions = makeItemActions();
    handlers.contextMenuProvider =
        [self](const MediaGridItemPresentation& clicked, const std::vector<MediaGridItemPresentation>& selected,
               std::function<void()> rename, std::function<void(const AutoStackMode&)> autoStack,
               QWidget* parent) -> QMenu* {
        if (!self)
            return nullptr;
        return MediaGridContextMenu::make(self->state_, self->tab_, clicked, selected, std::move(rename),
                                          std::move(autoStack), parent);
    };
    handlers.autoStackPopoverContent = [self](const AutoStackMode& mode, std::function<void()> close,
                                              QWidget* parent) -> QWidget* {
        if (!self)
            return nullptr;
        return new AutoStackPopover(self->state_, self->tab_, mode, std::move(close), parent);
    };
    handlers.openItem = [self](const MediaGridItemPresentation& item) {
        if (self)
            self->state_.fullViewController().present(self->tab_, item.snapshot, item.id);
    };
    handlers.inlineRename = [self](const MediaGridItemPresentation& item, const QString& newName) {
        if (self)
            self->state_.renameItem(item.snapshot, newName, self->tab_);
    };
    handlers.presentBatchRename = [self](const std::vector<MediaGridItemPresentation>& items) {
        if (!self || !isItemSheetAvailable(ItemSheet::rename))
            return;
        std::vector<kestrum::SessionCullable> snapshots;
        snapshots.reserve(items.size());
        for (const MediaGridItemPresentation& item : items)
            snapshots.push_back(item.snapshot);
        self->state_.presentRename(snapshots, self->tab_);
    };
    handlers.stackDrop = [self](const std::vector<QString>& draggedIDs, const QString& targetID) {
        if (self)
            self->stackDrop(draggedIDs, targetID);
    };
    handlers.arrangeDrop = [self](const std::vector<QString>& draggedIDs, const std::optional<QString>& targetID,
                                  const std::vector<QString>& sectionIDs) {
        return self ? self->arrangeDrop(draggedIDs, targetID, sectionIDs) : false;
    };
    handlers.selectionChanged = [self](const QSet<BrowserItemID>& ids, const std::optional<BrowserItemID>& anchor) {
        if (self)
            self->applySelection(ids, anchor);
    };
    handlers.itemInteraction = [self] {
        if (self)
            self->tab_->setHasUserEstablishedFocus(true);
    };
    handlers.requestSidebarFocus = [self] {
        if (self && self->state_.workspacePreferences().isSidebarVisible())
            emit self->sidebarFocusRequested();
    };
    handlers.keyboardFocusChanged = [](bool) {};
    handlers.navigationDirectionForGesture = [](const KeyGesture& gesture) { return navigationDirection(gesture); };
    return handlers;
}

} // namespace vantrel
