#include "app/grid/MediaGridContextMenu.h"

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/model/MediaAssetKind.h"
#include "app/common/ActionTitle.h"
#include "app/common/MenuTitleColorStyle.h"
#include "app/common/ThemeColor.h"
#include "app/culling/ExternalEditorMenu.h"
#include "app/grid/MediaGridCellPainter.h"
#include "app/grid/MediaGridContextMenuSupport.h"
#include "app/state/AppState.h"
#include "app/state/ColorLabelDisplayName.h"
#include "app/state/ItemSheetAvailability.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace vantrel {

namespace gridmenu {

std::optional<kestrum::MediaEndpointKind> sourceKind(const std::shared_ptr<TabContext>& tab)
{
    if (!tab || !tab->sourceContext() || !tab->sourceContext()->endpoint)
        return std::nullopt;
    return tab->sourceContext()->endpoint->kind();
}

bool hasCapability(const std::shared_ptr<TabContext>& tab, kestrum::MediaEndpointCapabilities capabilities)
{
    return tab && tab->sourceContext() && tab->sourceContext()->endpoint &&
           tab->sourceContext()->endpoint->capabilities().contains(capabilities);
}

bool isMetadataEditable(const std::shared_ptr<TabContext>& tab)
{
    return hasCapability(tab, kestrum::MediaEndpointCapabilities::updateMetadata);
}

} // namespace gridmenu

namespace {

using gridmenu::text;
using Targets = MediaGridContextMenu::Targets;

QString finderLabelName(kestrum::FinderLabel label)
{
    switch (label) {
    case kestrum::FinderLabel::none:
        return text("None");
    case kestrum::FinderLabel::gray:
        return text("Gray");
    case kestrum::FinderLabel::green:
        return text("Green");
    case kestrum::FinderLabel::purple:
        return text("Purple");
    case kestrum::FinderLabel::blue:
        return text("Blue");
    case kestrum::FinderLabel::yellow:
        return text("Yellow");
    case kestrum::FinderLabel::red:
        return text("Red");
    case kestrum::FinderLabel::orange:
        return text("Orange");
    }
    return {};
}

QIcon finderLabelSwatch(kestrum::FinderLabel label)
{
    return MediaGridContextMenu::swatchIcon(label == kestrum::FinderLabel::none
                                                ? std::nullopt
                                                : std::optional(MediaGridCellPainter::finderLabelColor(label)));
}

// A submenu owned by `menu`, added to it; enabled unless told otherwise.
QMenu* addSubmenu(QMenu& menu, const QString& title)
{
    auto* submenu = new QMenu(actionTitle(title), &menu);
    menu.addMenu(submenu);
    return submenu;
}

// Only the entry of the current value carries a mark; the others show no
// empty box.
void markCurrent(QAction& item, bool isCurrent)
{
    item.setCheckable(isCurrent);
    item.setChecked(isCurrent);
}

// Runs a culling command on the captured targets.
std::function<void()> cullingAction(const gridmenu::WeakState& state, CullingActionCommand command,
                                    const Targets& targets, const std::shared_ptr<TabContext>& tab)
{
    return [state, command, targets, tab] {
        if (state)
            state->performCullingCommandOnSnapshots(command, targets, tab);
    };
}

// The title of a toggle: the "un" form when every target is in the state.
QString toggleTitle(bool allInState, std::size_t count, const char* undo, const char* single, const char* several)
{
    if (allInState)
        return text(undo);
    return count == 1 ? text(single) : text(several);
}

} // namespace

void MediaGridContextMenu::addCullingItems(QMenu& menu, const MediaGridItemPresentation& clicked,
                                           const Targets& targets, AppState& state,
                                           const std::shared_ptr<TabContext>& tab)
{
    const bool editable = gridmenu::isMetadataEditable(tab);
    const gridmenu::WeakState weakState(&state);

    QMenu* ratings = addSubmenu(menu, text("Set Rating"));
    // Star titles are drawn in the rating colour; "No Rating" stays plain.
    auto* ratingStyle = new MenuTitleColorStyle(ratings);
    const QColor ratingColor = themeColor(u"Theme/DomainRating", ratings->palette());
    for (int rating = 0; rating <= 5; ++rating) {
        const QString title = rating == 0 ? text("No Rating") : QString(rating, QChar(0x2605));
        QAction* item =
            makeItem(title, ratings, cullingAction(weakState, cullingcommand::SetRating{rating}, targets, tab));
        if (rating > 0)
            ratingStyle->setTitleColor(title, ratingColor);
        markCurrent(*item, clicked.rating == rating);
        ratings->addAction(item);
    }
    ratings->setStyle(ratingStyle);
    ratings->menuAction()->setEnabled(editable);

    QMenu* colors = addSubmenu(menu, text("Set Color Label"));
    for (const kestrum::ColorLabel label : kestrum::allColorLabels) {
        const QString title =
            state.preferences() ? currentDisplayName(label, *state.preferences()) : kestrum::englishName(label);
        QAction* item =
            makeItem(title, colors, cullingAction(weakState, cullingcommand::SetColorLabel{label}, targets, tab));
        item->setIcon(colorLabelSwatch(label));
        markCurrent(*item, clicked.colorLabel == label);
        colors->addAction(item);
    }
    colors->menuAction()->setEnabled(editable);

    if (gridmenu::hasCapability(tab, kestrum::MediaEndpointCapabilities::setFinderLabel)) {
        QMenu* finderLabels = addSubmenu(menu, text("Set Finder Label"));
        for (const kestrum::FinderLabel label : kestrum::allFinderLabels) {
            QAction* item = makeItem(finderLabelName(label), finderLabels,
                                     cullingAction(weakState, cullingcommand::SetFinderLabel{label}, targets, tab));
            item->setIcon(finderLabelSwatch(label));
            markCurrent(*item, clicked.finderLabel == label);
            finderLabels->addAction(item);
        }
    }

    const bool allFlagged = std::ranges::all_of(targets, isFlagged);
    QAction* flag = makeItem(toggleTitle(allFlagged, targets.size(), "Unflag All", "Flag", "Flag All"), &menu,
                             [weakState, targets, allFlagged, tab] {
                                 if (weakState)
                                     toggleFlag(targets, allFlagged, *weakState, tab);
                             });
    flag->setEnabled(editable);
    menu.addAction(flag);

    const bool allFavorite = std::ranges::all_of(targets, isFavorite);
    QAction* favorite = makeItem(toggleTitle(allFavorite, targets.size(), "Unfavorite All", "Favorite", "Favorite All"),
                                 &menu, [weakState, targets, allFavorite, tab] {
                                     if (weakState)
                                         toggleFavorite(targets, allFavorite, *weakState, tab);
                                 });
    favorite->setEnabled(editable);
    menu.addAction(favorite);

    const bool allRejected = std::ranges::all_of(targets, isRejected);
    QAction* reject = makeItem(toggleTitle(allRejected, targets.size(), "Unreject All", "Reject", "Reject All"), &menu,
                               [weakState, targets, allRejected, tab] {
                                   if (weakState)
                                       toggleReject(targets, allRejected, *weakState, tab);
                               });
    reject->setEnabled(editable);
    menu.addAction(reject);
    menu.addSeparator();
}

void MediaGridContextMenu::addSelectSimilarItems(QMenu& menu, const MediaGridItemPresentation& clicked,
                                                 const std::shared_ptr<TabContext>& tab)
{
    QMenu* similar = addSubmenu(menu, text("Select Similar"));
    similar->addAction(makeItem(text("Same Rating"), similar, [tab, clicked] { selectSameRating(tab, clicked); }));
    similar->addAction(
        makeItem(text("Same Color Label"), similar, [tab, clicked] { selectSameColorLabel(tab, clicked); }));
    menu.addSeparator();
}

void MediaGridContextMenu::addOpenAndShareItems(QMenu& menu, const Targets& targets, AppState& state,
                                                const std::shared_ptr<TabContext>& tab)
{
    const Targets narrowed = tab ? tab->selectedPresentations(targets) : targets;
    if (gridmenu::sourceKind(tab) == kestrum::MediaEndpointKind::filesystem && !narrowed.empty()) {
        using Kind = ExternalEditorMenu::FilePreference;
        const bool hasPair = std::ranges::any_of(narrowed, [](const kestrum::SessionCullable& item) {
            return gridmenu::hasKind(item, kestrum::MediaAssetKind::raw) &&
                   gridmenu::hasKind(item, kestrum::MediaAssetKind::processed);
        });
        if (hasPair) {
            ExternalEditorMenu::addFileKindEditItem(menu, narrowed, Kind::preferRaw, state, tab);
            ExternalEditorMenu::addFileKindEditItem(menu, narrowed, Kind::preferProcessed, state, tab);
        } else {
            const bool anyRaw = std::ranges::any_of(
                narrowed, [](const auto& item) { return gridmenu::hasKind(item, kestrum::MediaAssetKind::raw); });
            const bool anyProcessed = std::ranges::any_of(narrowed, [](const auto& item) {
                return gridmenu::hasKind(item, kestrum::MediaAssetKind::processed) ||
                       gridmenu::hasKind(item, kestrum::MediaAssetKind::video);
            });
            ExternalEditorMenu::addEditItem(
                menu, narrowed, anyProcessed && !anyRaw ? Kind::preferProcessed : Kind::preferRaw, state, tab);
        }
    }
    // Revealing works on the current tab's selection, which a right click
    // has already made the targets.
    if (tab && state.tabManager().currentTab() == tab && state.canRevealInFinder()) {
        const gridmenu::WeakState weakState(&state);
        menu.addAction(makeItem(text("Show in File Manager"), &menu, [weakState] {
            if (weakState)
                weakState->revealInFinder();
        }));
    }
    menu.addSeparator();
}

void MediaGridContextMenu::addTransferAndRenameItems(QMenu& menu, const Targets& targets,
                                                     const std::shared_ptr<TabContext>& tab, AppState& state,
                                                     std::function<void()> rename)
{
    const bool single = targets.size() == 1;
    const bool isFolder = gridmenu::sourceKind(tab) == kestrum::MediaEndpointKind::filesystem;
    const QString transferTitle = isFolder ? (single ? text("Copy/Move Item") : text("Copy/Move Items"))
                                           : (single ? text("Export Item") : text("Export Items"));
    const gridmenu::WeakState weakState(&state);
    QAction* transfer = makeItem(transferTitle, &menu, [weakState, targets, tab] {
        if (weakState)
            weakState->presentMediaTransfer(targets, tab);
    });
    transfer->setEnabled(isItemSheetAvailable(ItemSheet::mediaTransfer));
    menu.addAction(transfer);
    if (gridmenu::hasCapability(tab, kestrum::MediaEndpointCapabilities::rename)) {
        // One item is renamed in place; several need the rename sheet.
        QAction* renameItems = makeItem(single ? text("Rename Item") : text("Rename Items"), &menu, std::move(rename));
        renameItems->setEnabled(single || isItemSheetAvailable(ItemSheet::rename));
        menu.addAction(renameItems);
    }
    menu.addSeparator();
}

void MediaGridContextMenu::addQuickWorkflowItem(QMenu& menu, const Targets& targets, AppState& state,
                                                const std::shared_ptr<TabContext>& tab)
{
    const gridmenu::WeakState weakState(&state);
    QAction* quickWorkflow = makeItem(text("Quick Workflow…"), &menu, [weakState, targets, tab] {
        if (weakState)
            weakState->presentQuickWorkflow(targets, tab);
    });
    quickWorkflow->setEnabled(isItemSheetAvailable(ItemSheet::quickWorkflow));
    menu.addAction(quickWorkflow);
    menu.addSeparator();
}

} // namespace vantrel
