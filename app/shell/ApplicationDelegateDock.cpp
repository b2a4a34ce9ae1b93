#include "app/shell/ApplicationDelegate.h"

#include "Kestrum/model/ScopedURL.h"
#include "app/sidebar/BookmarkFolderNode.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/state/AppState.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "persistence/VantrelStore.h"
#include "persistence/stores/RecentCullFolderStore.h"

namespace vantrel {

namespace {

std::optional<QUuid> uuidValue(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<QUuid>())
        return std::nullopt;
    return value.value<QUuid>();
}

std::vector<persistence::BookmarkRecord> savedFolders(const AppState& state)
{
    return state.sourceSidebarState().bookmarks();
}

std::vector<persistence::RecentFolderRecord> recentFolders(const AppState& state)
{
    const auto& store = state.persistenceStore();
    if (!store || !store->recentCullFolders)
        return {};
    return store->recentCullFolders->recentFolders();
}

} // namespace

std::optional<DockMenu> ApplicationDelegate::makeDockMenu() const
{
    AppState* state = sharedAppState_.data();
    if (!state)
        return std::nullopt;
    DockMenuInput input;
    for (const std::shared_ptr<TabContext>& tab : state->tabManager().tabs()) {
        if (const auto& selection = tab->sourceSelection())
            input.tabs.push_back({tab->id(), selection->title, std::nullopt});
    }
    input.selectedTabID = state->tabManager().selectedTabID();
    input.bookmarks = savedFolders(*state);
    input.volumes = hooks_.volumeNodes();
    input.recentFolders = recentFolders(*state);
    return vantrel::makeDockMenu(input);
}

void ApplicationDelegate::activateTabFromDock(const QVariant& value)
{
    const std::optional<QUuid> tabID = uuidValue(value);
    AppState* state = sharedAppState_.data();
    if (!tabID || !state || !state->tabManager().tab(*tabID))
        return;
    QPointer<AppState> weakState(state);
    auto select = [weakState, tabID] {
        if (weakState)
            weakState->tabManager().setSelectedTabID(*tabID);
    };
    if (const AppState::NavigationHandler& handler = state->iptcNavigationHandler())
        handler(select);
    else
        select();
    bringMainWindowToFront();
}

void ApplicationDelegate::openBookmarkFromDock(const QVariant& value)
{
    const std::optional<QUuid> recordID = uuidValue(value);
    AppState* state = sharedAppState_.data();
    if (!recordID || !state)
        return;
    const std::vector<persistence::BookmarkRecord> records = savedFolders(*state);
    const auto record = std::find_if(records.begin(), records.end(),
                                     [&](const persistence::BookmarkRecord& each) { return each.id == *recordID; });
    if (record == records.end())
        return;
    const BookmarkFolderNode node = BookmarkFolderNode::savedFolderRoot(*record);
    const bool includesSubfolders = hooks_.isIncludeSubfoldersKeyHeld();
    QPointer<AppState> weakState(state);
    QMetaObject::invokeMethod(
        this,
        [weakState, node, record = *record, includesSubfolders] {
            if (!weakState)
                return;
            const std::optional<MediaSourceSelection> selection =
                weakState->sourceSidebarState().selectionForBookmarkFolder(node, record, includesSubfolders);
            if (selection)
                weakState->openSource(*selection, false, std::nullopt);
        },
        Qt::QueuedConnection);
    bringMainWindowToFront();
}

void ApplicationDelegate::openVolumeFromDock(const QVariant& value)
{
    AppState* state = sharedAppState_.data();
    if (value.metaType() != QMetaType::fromType<QString>() || !state)
        return;
    const QString nodeID = value.toString();
    const std::vector<VolumeNode> nodes = hooks_.volumeNodes();
    const auto node =
        std::find_if(nodes.begin(), nodes.end(), [&](const VolumeNode& each) { return each.id == nodeID; });
    if (node == nodes.end())
        return;
    const bool optionHeld = hooks_.isIncludeSubfoldersKeyHeld();
    const QUrl folder = optionHeld ? node->url : node->dcimURL.value_or(node->url);
    const bool includesSubfolders = optionHeld || (node->depth == 0 && node->dcimURL.has_value());
    QPointer<AppState> weakState(state);
    QMetaObject::invokeMethod(
        this,
        [weakState, node = *node, folder, includesSubfolders] {
            if (!weakState)
                return;
            const std::optional<MediaSourceSelection> selection =
                weakState->sourceSidebarState().selectionForVolumeFolder(node, folder, includesSubfolders);
            if (selection)
                weakState->openSource(*selection, false, std::nullopt);
        },
        Qt::QueuedConnection);
    bringMainWindowToFront();
}

void ApplicationDelegate::openRecentFolderFromDock(const QVariant& value)
{
    const std::optional<QUuid> recordID = uuidValue(value);
    AppState* state = sharedAppState_.data();
    if (!recordID || !state || !state->persistenceStore())
        return;
    const std::vector<persistence::RecentFolderRecord> records = recentFolders(*state);
    const auto record = std::find_if(records.begin(), records.end(),
                                     [&](const persistence::RecentFolderRecord& each) { return each.id == *recordID; });
    if (record == records.end())
        return;
    QPointer<AppState> weakState(state);
    QMetaObject::invokeMethod(
        this,
        [weakState, record = *record] {
            if (!weakState)
                return;
            // The record's own subfolder choice decides; Alt plays no part.
            const MediaSourceSelection selection =
                makeFolderSelection(QUrl::fromLocalFile(record.path), record.bookmarkData, record.isRecursive,
                                    kestrum::ScopedURL::AccessMode::direct);
            weakState->openSource(selection, false, std::nullopt);
        },
        Qt::QueuedConnection);
    bringMainWindowToFront();
}

void ApplicationDelegate::applicationShouldTerminate(std::function<void(bool)> answer)
{
    AppState* state = sharedAppState_.data();
    if (!state) {
        answer(true);
        return;
    }
    state->confirmDiscardingPendingBinAssignments(std::nullopt, tr("Discard and Quit"), std::move(answer));
}

} // namespace vantrel
