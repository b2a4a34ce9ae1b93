#include "app/grid/MediaGridContextMenu.h"

#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/query/SortKey.h"
#include "app/browser/MetadataActionCoordinator.h"
#include "app/common/ActionTitle.h"
#include "app/culling/ApplePhotosRAWDeletionCoordinator.h"
#include "app/culling/ApplePhotosRAWDeletionPresenter.h"
#include "app/grid/MediaGridContextMenuSupport.h"
#include "app/state/AppState.h"
#include "app/state/ItemSheetAvailability.h"
#include "app/tabs/TabContext.h"
#include "persistence/records/IPTCTemplateFieldKeyNormalizer.h"
#include "persistence/stores/TemplatesStore.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace vantrel {

namespace {

using gridmenu::text;
using Targets = MediaGridContextMenu::Targets;

// The payload copied onto the clipboard; none when absent or unreadable.
std::optional<kestrum::XMPPayload> clipboardPayload()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasFormat(MetadataActionCoordinator::iptcPayloadPasteboardType))
        return std::nullopt;
    try {
        return nlohmann::json::parse(data->data(MetadataActionCoordinator::iptcPayloadPasteboardType).toStdString())
            .get<kestrum::XMPPayload>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

void MediaGridContextMenu::addMetadataItems(QMenu& menu, const Targets& targets, const std::shared_ptr<TabContext>& tab,
                                            AppState& state)
{
    const bool editable = gridmenu::isMetadataEditable(tab);
    const gridmenu::WeakState weakState(&state);

    if (targets.size() == 1 && targets.front().details && targets.front().details->metadata) {
        menu.addAction(makeItem(text("Copy IPTC Metadata"), &menu, [weakState, targets] {
            if (weakState)
                copyIPTCMetadata(*weakState, targets);
        }));
    }
    if (const std::optional<kestrum::XMPPayload> payload = clipboardPayload()) {
        QAction* paste = makeItem(text("Paste IPTC Metadata"), &menu, [weakState, payload = *payload, targets, tab] {
            if (weakState)
                weakState->pasteIPTCPayload(payload, targets, tab);
        });
        paste->setEnabled(editable);
        menu.addAction(paste);
    }

    auto* templates = new QMenu(actionTitle(text("Apply IPTC Template")), &menu);
    menu.addMenu(templates);
    std::vector<persistence::IPTCTemplateRecord> records;
    if (state.persistenceStore() && state.persistenceStore()->templates)
        records = state.persistenceStore()->templates->templates();
    bool anyUsable = false;
    for (const persistence::IPTCTemplateRecord& record : records) {
        const bool usable =
            !persistence::IPTCTemplateFieldKeyNormalizer::decodeEnabledFieldKeys(record.enabledFieldsData).isEmpty();
        anyUsable = anyUsable || usable;
        QAction* item = makeItem(record.name, templates, [weakState, record, targets, tab] {
            if (!weakState)
                return;
            weakState->metadataActionCoordinator().applyTemplate(
                record, targets, tab, weakState->codeReplacementConfiguration(), weakState->refreshTabCallback());
        });
        item->setEnabled(usable && editable);
        templates->addAction(item);
    }
    if (records.empty()) {
        QAction* none = templates->addAction(actionTitle(text("No Templates")));
        none->setEnabled(false);
    }
    templates->menuAction()->setEnabled(editable && anyUsable);

    QAction* findReplace = makeItem(text("Find & Replace IPTC…"), &menu, [weakState, targets, tab] {
        if (weakState && weakState->canPresentIPTCFindReplace(tab))
            weakState->presentIPTCFindReplace(targets, tab);
    });
    findReplace->setEnabled(isItemSheetAvailable(ItemSheet::iptcFindReplace) && state.canPresentIPTCFindReplace(tab));
    menu.addAction(findReplace);
    menu.addSeparator();
}

void MediaGridContextMenu::addStackItems(QMenu& menu, const MediaGridItemPresentation& clicked,
                                         const std::vector<MediaGridItemPresentation>& targetPresentations,
                                         AppState& state, const std::shared_ptr<TabContext>& tab,
                                         std::function<void(const AutoStackMode&)> autoStack)
{
    if (!tab || !tab->allowsStacking() || !tab->mediaSession())
        return;
    const bool editable = gridmenu::isMetadataEditable(tab);
    const gridmenu::WeakState weakState(&state);
    std::vector<kestrum::StackDisplayItem> displayItems;
    for (const MediaGridItemPresentation& presentation : targetPresentations) {
        if (std::optional<kestrum::StackDisplayItem> item = tab->stackDisplayItemForID(presentation.id))
            displayItems.push_back(std::move(*item));
    }
    const int countBefore = int(menu.actions().size());

    const bool allInOneStack =
        !displayItems.empty() && std::ranges::all_of(displayItems, [&](const kestrum::StackDisplayItem& item) {
            return item.stack && item.stack->id == displayItems.front().stack->id;
        });
    if (editable && targetPresentations.size() >= 2 && !allInOneStack) {
        menu.addAction(makeItem(text("Stack Selected"), &menu, [weakState, targetPresentations, tab] {
            if (weakState)
                stackItems(*weakState, targetPresentations, tab);
        }));
    }

    const std::optional<kestrum::StackDisplayItem> clickedItem = tab->stackDisplayItemForID(clicked.id);
    if (clickedItem && clickedItem->stack) {
        const QString stackID = clickedItem->stack->id;
        std::optional<QString> toggleTitle;
        if (clickedItem->isStackRepresentative)
            toggleTitle = clickedItem->isStackExpanded ? text("Collapse Stack") : text("Expand Stack");
        else if (clickedItem->isStackExpanded)
            toggleTitle = text("Collapse Stack");
        if (toggleTitle) {
            menu.addAction(makeItem(*toggleTitle, &menu, [tab, stackID] { tab->updateStackDisplayState(stackID); }));
        }
        if (editable && clickedItem->stackPosition && *clickedItem->stackPosition > 0) {
            menu.addAction(makeItem(text("Set as Stack Hero"), &menu, [weakState, clicked, tab] {
                if (weakState)
                    setStackHero(*weakState, clicked, tab);
            }));
        }
        if (editable) {
            const kestrum::SessionCullable member = clickedItem->snapshot;
            menu.addAction(makeItem(text("Dissolve Stack"), &menu, [weakState, member, tab] {
                if (weakState)
                    weakState->dissolveStacks({member}, tab);
            }));
        }
    }

    if (editable) {
        Targets stacked;
        for (const kestrum::StackDisplayItem& item : displayItems) {
            if (item.stack)
                stacked.push_back(item.snapshot);
        }
        if (!stacked.empty()) {
            menu.addAction(makeItem(stacked.size() == 1 ? text("Unstack") : text("Unstack Selected"), &menu,
                                    [weakState, stacked, tab] {
                                        if (weakState)
                                            weakState->removeFromStack(stacked, tab);
                                    }));
        }
        const bool anyUnstacked =
            std::ranges::any_of(displayItems, [](const kestrum::StackDisplayItem& item) { return !item.stack; });
        if (tab->cullableQuery().sort.key == kestrum::SortKey::captureDate && anyUnstacked) {
            std::vector<kestrum::CullableRef> refs;
            for (const MediaGridItemPresentation& presentation : targetPresentations)
                refs.push_back(presentation.snapshot.cullable.ref);
            const bool single = targetPresentations.size() == 1;
            const AutoStackMode mode =
                single ? AutoStackMode::surrounding(refs.front()) : AutoStackMode::selected(std::move(refs));
            menu.addAction(makeItem(single ? text("Auto Stack Surrounding") : text("Auto Stack Selection"), &menu,
                                    [autoStack = std::move(autoStack), mode] {
                                        if (autoStack)
                                            autoStack(mode);
                                    }));
        }
    }
    if (int(menu.actions().size()) > countBefore)
        menu.addSeparator();
}

void MediaGridContextMenu::addLockItem(QMenu& menu, const Targets& targets, AppState& state,
                                       const std::shared_ptr<TabContext>& tab)
{
    if (!gridmenu::hasCapability(tab, kestrum::MediaEndpointCapabilities::setUserImmutable))
        return;
    const bool allLocked = std::ranges::all_of(
        targets, [](const kestrum::SessionCullable& item) { return item.cullable.isUserImmutable(); });
    const QString title = allLocked ? text("Unlock All") : (targets.size() == 1 ? text("Lock") : text("Lock All"));
    const gridmenu::WeakState weakState(&state);
    menu.addAction(makeItem(title, &menu, [weakState, allLocked, targets, tab] {
        if (weakState)
            weakState->setLocked(!allLocked, targets, tab);
    }));
    menu.addSeparator();
}

void MediaGridContextMenu::addDeletionItems(QMenu& menu, const Targets& targets, AppState& state,
                                            const std::shared_ptr<TabContext>& tab)
{
    using Capabilities = kestrum::MediaEndpointCapabilities;
    const bool canTrash = gridmenu::hasCapability(tab, Capabilities::trash);
    if (!canTrash && !gridmenu::hasCapability(tab, Capabilities::permanentlyDelete))
        return;
    const std::optional<kestrum::MediaEndpointKind> kind = gridmenu::sourceKind(tab);
    const bool separate = tab->showsSeparateRepresentations();
    const bool isFolder = kind == kestrum::MediaEndpointKind::filesystem;

    Targets deletable;
    for (const kestrum::SessionCullable& item : tab->selectedPresentations(targets)) {
        if (!item.cullable.isUserImmutable())
            deletable.push_back(item);
    }

    QString title;
    if (kind == kestrum::MediaEndpointKind::applePhotos)
        title = text("Delete from Photos");
    else if (kind == kestrum::MediaEndpointKind::camera)
        title = text("Delete from Camera…");
    else
        title = canTrash ? text("Move to Trash") : text("Delete Permanently");

    const gridmenu::WeakState weakState(&state);
    auto deletion = [weakState, deletable, tab](kestrum::MediaAssetSelection selection) {
        return [weakState, deletable, tab, selection] {
            if (weakState)
                weakState->performDeletion(deletable, selection, tab, DeletionActionCoordinator::Scope::selectedItems);
        };
    };
    QAction* remove = makeItem(title, &menu, deletion(kestrum::MediaAssetSelection::all()));
    const bool enabled = !deletable.empty() && (!separate || isFolder);
    remove->setEnabled(enabled);
    menu.addAction(remove);

    if (!separate && !deletable.empty() && kind == kestrum::MediaEndpointKind::applePhotos && state.photosLibrary() &&
        !ApplePhotosRAWDeletionCoordinator::partition(deletable, *state.photosLibrary()).eligible.empty()) {
        menu.addAction(
            makeItem(ApplePhotosRAWDeletionCoordinator::menuTitle(deletable), &menu, [weakState, deletable, tab] {
                if (weakState && weakState->photosLibrary())
                    presentApplePhotosRAWDeletion(deletable, tab, weakState->presentationState(),
                                                  *weakState->photosLibrary());
            }));
    }

    const bool hasPair = std::ranges::any_of(deletable, [](const kestrum::SessionCullable& item) {
        return gridmenu::hasKind(item, kestrum::MediaAssetKind::raw) &&
               gridmenu::hasKind(item, kestrum::MediaAssetKind::processed);
    });
    if (enabled && !separate && isFolder && hasPair) {
        auto* selective = new QMenu(actionTitle(text("Selective Delete")), &menu);
        menu.addMenu(selective);
        selective->addAction(makeItem(canTrash ? text("Move RAW to Trash") : text("Delete RAW Permanently"), selective,
                                      deletion(kestrum::MediaAssetSelection::kind(kestrum::MediaAssetKind::raw))));
        selective->addAction(
            makeItem(canTrash ? text("Move Non-RAW to Trash") : text("Delete Non-RAW Permanently"), selective,
                     deletion(kestrum::MediaAssetSelection::kind(kestrum::MediaAssetKind::processed))));
    }
    menu.addSeparator();
}

} // namespace vantrel
