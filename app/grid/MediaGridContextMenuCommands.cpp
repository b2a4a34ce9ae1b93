#include "app/grid/MediaGridContextMenu.h"

#include "app/browser/BrowserStore.h"
#include "app/browser/MetadataActionCoordinator.h"
#include "app/browser/StackActionCoordinator.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <functional>

namespace vantrel {

namespace {

// The targets whose state equals `allInState`: the ones to change.
MediaGridContextMenu::Targets toChange(const MediaGridContextMenu::Targets& targets, bool allInState,
                                       bool (*isInState)(const kestrum::SessionCullable&))
{
    MediaGridContextMenu::Targets kept;
    for (const kestrum::SessionCullable& item : targets) {
        if (isInState(item) == allInState)
            kept.push_back(item);
    }
    return kept;
}

// Selects every presentation of the tab's snapshot that `matches`, with the
// clicked one as anchor.
void selectWhere(const std::shared_ptr<TabContext>& tab, const MediaGridItemPresentation& clicked,
                 const std::function<bool(const MediaGridItemPresentation&)>& matches)
{
    if (!tab)
        return;
    const std::shared_ptr<const BrowserSnapshot> snapshot = tab->browserStore().snapshot();
    if (!snapshot)
        return;
    QSet<BrowserItemID> ids;
    for (const MediaGridItemPresentation& presentation : snapshot->presentations()) {
        if (!matches(presentation))
            continue;
        const auto found = snapshot->browserItemIDByRawRef().constFind(presentation.id);
        if (found != snapshot->browserItemIDByRawRef().constEnd())
            ids.insert(*found);
    }
    std::optional<BrowserItemID> anchor;
    if (const auto found = snapshot->browserItemIDByRawRef().constFind(clicked.id);
        found != snapshot->browserItemIDByRawRef().constEnd())
        anchor = *found;
    if (!ids.isEmpty())
        tab->setHasUserEstablishedFocus(true);
    tab->browserStore().setSelection(ids, anchor);
}

} // namespace

bool MediaGridContextMenu::isFlagged(const kestrum::SessionCullable& item)
{
    const kestrum::XMPPayload* payload = item.payload();
    return payload && payload->vantrel.isFlagged.value_or(false);
}

bool MediaGridContextMenu::isFavorite(const kestrum::SessionCullable& item)
{
    const kestrum::XMPPayload* payload = item.payload();
    return payload && payload->vantrel.isFavorite.value_or(false);
}

bool MediaGridContextMenu::isRejected(const kestrum::SessionCullable& item)
{
    return item.isRejected();
}

void MediaGridContextMenu::toggleFlag(const Targets& targets, bool allFlagged, AppState& state,
                                      const std::shared_ptr<TabContext>& tab)
{
    state.performCullingCommandOnSnapshots(cullingcommand::ToggleFlag{}, toChange(targets, allFlagged, isFlagged), tab);
}

void MediaGridContextMenu::toggleFavorite(const Targets& targets, bool allFavorite, AppState& state,
                                          const std::shared_ptr<TabContext>& tab)
{
    state.performCullingCommandOnSnapshots(cullingcommand::ToggleFavorite{}, toChange(targets, allFavorite, isFavorite),
                                           tab);
}

void MediaGridContextMenu::toggleReject(const Targets& targets, bool allRejected, AppState& state,
                                        const std::shared_ptr<TabContext>& tab)
{
    state.performCullingCommandOnSnapshots(cullingcommand::ToggleReject{}, toChange(targets, allRejected, isRejected),
                                           tab);
}

void MediaGridContextMenu::selectSameRating(const std::shared_ptr<TabContext>& tab,
                                            const MediaGridItemPresentation& clicked)
{
    selectWhere(tab, clicked, [rating = clicked.rating](const MediaGridItemPresentation& presentation) {
        return presentation.rating == rating;
    });
}

void MediaGridContextMenu::selectSameColorLabel(const std::shared_ptr<TabContext>& tab,
                                                const MediaGridItemPresentation& clicked)
{
    selectWhere(tab, clicked, [label = clicked.colorLabel](const MediaGridItemPresentation& presentation) {
        return presentation.colorLabel == label;
    });
}

void MediaGridContextMenu::copyIPTCMetadata(AppState& state, const Targets& targets)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        state.metadataActionCoordinator().copyIPTCPayload(targets, *clipboard);
}

void MediaGridContextMenu::stackItems(AppState& state, const std::vector<MediaGridItemPresentation>& presentations,
                                      const std::shared_ptr<TabContext>& tab)
{
    const Targets items = targets(presentations);
    if (items.size() < 2)
        return;
    state.createStack(items, tab);
}

void MediaGridContextMenu::setStackHero(AppState& state, const MediaGridItemPresentation& clicked,
                                        const std::shared_ptr<TabContext>& tab)
{
    if (!tab)
        return;
    QPointer<AppState> weakState(&state);
    state.stackActionCoordinator().setStackHero(clicked.snapshot.cullable.ref, tab, [weakState, tab] {
        if (weakState && tab->mediaSession())
            weakState->refreshTab(tab, tab->mediaSession());
    });
}

} // namespace vantrel
