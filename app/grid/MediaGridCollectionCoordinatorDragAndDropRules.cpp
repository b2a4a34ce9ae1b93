#include "app/grid/MediaGridCollectionCoordinatorDragAndDrop.h"

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "app/browser/SourceOpenDropItem.h"

#include <QDir>
#include <QMimeData>
#include <QSet>

#include <algorithm>

namespace vantrel::GridDragAndDrop {

using kestrum::MediaAssetKind;
using kestrum::MediaEndpointKind;

// ---- Dragging out ----

GridDragIntent dragIntent(GridGroupingKey groupingKey, bool showsSeparateRepresentations, GridDragMode dragMode,
                          bool altHeld)
{
    if (groupingKey != GridGroupingKey::none || showsSeparateRepresentations)
        return GridDragIntent::arrange;
    const bool stacksByDefault = dragMode == GridDragMode::stackByDefault;
    return stacksByDefault != altHeld ? GridDragIntent::stack : GridDragIntent::arrange;
}

bool allowsMove(const std::optional<QStringList>& selectedAssetRefs, MediaEndpointKind kind,
                kestrum::MediaEndpointCapabilities capabilities)
{
    const bool wholeItemOrFolder = !selectedAssetRefs || kind == MediaEndpointKind::filesystem;
    const bool canRemove = capabilities.contains(kestrum::MediaEndpointCapabilities::trash) ||
                           capabilities.contains(kestrum::MediaEndpointCapabilities::permanentlyDelete);
    return wholeItemOrFolder && canRemove;
}

GridDragPayload payload(const QUuid& sourceTabID, const kestrum::Cullable& item,
                        const std::optional<QStringList>& selectedAssetRefs, const kestrum::MediaEndpoint& endpoint)
{
    GridDragPayload result;
    result.sourceTabID = sourceTabID;
    result.cullableRefRawValue = item.ref.rawValue;
    result.sourceKind = endpoint.kind();
    result.allowsMove = allowsMove(selectedAssetRefs, endpoint.kind(), endpoint.capabilities());
    result.selectedAssetRefs = selectedAssetRefs;
    return result;
}

std::vector<DragWriter> itemWriters(const kestrum::SessionCullable& item,
                                    const std::optional<QStringList>& selectedAssetRefs, const QUuid& sourceTabID,
                                    const std::shared_ptr<kestrum::MediaEndpoint>& endpoint)
{
    std::vector<DragWriter> writers;
    if (!endpoint)
        return writers;
    const GridDragPayload itemPayload = payload(sourceTabID, item.cullable, selectedAssetRefs, *endpoint);
    switch (endpoint->kind()) {
    case MediaEndpointKind::filesystem:
    case MediaEndpointKind::immich:
        for (GridPasteboardItem& entry : GridPasteboard::pasteboardItems(itemPayload, item.cullable))
            writers.emplace_back(std::move(entry));
        break;
    case MediaEndpointKind::camera:
    case MediaEndpointKind::ftp:
        if (auto provider = PromisedMediaFileProvider::make(itemPayload, item.cullable, endpoint))
            writers.emplace_back(std::move(*provider));
        break;
    case MediaEndpointKind::applePhotos:
        // The Photos library is not reachable here: its items carry nothing.
        break;
    }
    return writers;
}

std::optional<DragWriter> cellWriter(const MediaGridItemPresentation& presentation, const QUuid& sourceTabID,
                                     const std::shared_ptr<kestrum::MediaEndpoint>& endpoint)
{
    if (!endpoint)
        return std::nullopt;
    kestrum::SessionCullable item = presentation.snapshot;
    std::optional<QStringList> selectedAssetRefs;
    if (presentation.representedAsset) {
        kestrum::Cullable narrowed;
        narrowed.ref = item.cullable.ref;
        narrowed.baseName = item.cullable.baseName;
        narrowed.assets = {*presentation.representedAsset};
        item = kestrum::SessionCullable(std::move(narrowed), presentation.snapshot.details,
                                        presentation.snapshot.detailsAreComplete);
        selectedAssetRefs = QStringList{presentation.representedAsset->ref.rawValue};
    }
    std::vector<DragWriter> writers = itemWriters(item, selectedAssetRefs, sourceTabID, endpoint);
    if (writers.empty())
        return std::nullopt;
    return std::move(writers.front());
}

std::optional<QStringList> separateRepresentationAssetRefs(const kestrum::Cullable& item,
                                                           bool showsSeparateRepresentations)
{
    if (!showsSeparateRepresentations)
        return std::nullopt;
    QStringList refs;
    for (const kestrum::MediaAsset& asset : item.assets) {
        if (asset.kind != MediaAssetKind::xmp && asset.kind != MediaAssetKind::companion)
            refs.append(asset.ref.rawValue);
    }
    return refs;
}

std::vector<DragWriter> sessionWriters(const std::vector<kestrum::SessionCullable>& snapshots,
                                       bool showsSeparateRepresentations, const QUuid& sourceTabID,
                                       const std::shared_ptr<kestrum::MediaEndpoint>& endpoint)
{
    std::vector<DragWriter> writers;
    if (!endpoint)
        return writers;
    for (const kestrum::SessionCullable& snapshot : snapshots) {
        const auto selected = separateRepresentationAssetRefs(snapshot.cullable, showsSeparateRepresentations);
        for (DragWriter& writer : itemWriters(snapshot, selected, sourceTabID, endpoint))
            writers.push_back(std::move(writer));
    }
    return writers;
}

bool rewritesDrag(bool showsSeparateRepresentations, size_t snapshotCount, size_t sessionWriterCount,
                  size_t draggedCellCount)
{
    if (snapshotCount == 0)
        return false;
    return showsSeparateRepresentations || snapshotCount > draggedCellCount || sessionWriterCount > draggedCellCount;
}

std::vector<GridPasteboardItem> materializedItems(const std::vector<DragWriter>& writers, const QString& folder,
                                                  std::stop_token stop,
                                                  const PromisedMediaFileProvider::MaterializerFactory& factory)
{
    std::vector<GridPasteboardItem> items;
    int index = 0;
    for (const DragWriter& writer : writers) {
        if (const auto* item = std::get_if<GridPasteboardItem>(&writer)) {
            items.push_back(*item);
            continue;
        }
        const auto& provider = std::get<PromisedMediaFileProvider>(writer);
        const QString itemFolder = QDir(folder).filePath(QString::number(index++));
        if (!QDir().mkpath(itemFolder))
            throw PromisedMediaFileError(PromisedMediaFileError::Kind::fileNotMaterialized);
        const QUrl destination = QUrl::fromLocalFile(QDir(itemFolder).filePath(provider.safeFilename()));
        provider.writePromise(destination, stop, factory);
        items.push_back(GridPasteboardItem{provider.payload(), destination});
    }
    return items;
}

std::unique_ptr<QMimeData> mimeData(const std::vector<GridPasteboardItem>& items)
{
    return GridPasteboard::mimeData(items);
}

Qt::DropActions dragActions(const std::vector<GridPasteboardItem>& items)
{
    bool sawPayload = false;
    for (const GridPasteboardItem& item : items) {
        if (!item.payload)
            continue;
        const auto decoded = GridDragPayload::decoded(*item.payload);
        if (!decoded || !decoded->allowsMove)
            return Qt::CopyAction;
        sawPayload = true;
    }
    return sawPayload ? Qt::CopyAction | Qt::MoveAction : Qt::CopyAction;
}

std::vector<BrowserItemID> widenedToRepresentations(const std::vector<BrowserItemID>& draggedIDs,
                                                    const std::vector<BrowserItemID>& displayedIDs,
                                                    const QHash<BrowserItemID, kestrum::CullableRef>& refs)
{
    QSet<kestrum::CullableRef> draggedRefs;
    for (const BrowserItemID& id : draggedIDs) {
        if (const auto it = refs.constFind(id); it != refs.constEnd())
            draggedRefs.insert(*it);
    }
    std::vector<BrowserItemID> widened;
    for (const BrowserItemID& id : displayedIDs) {
        if (const auto it = refs.constFind(id); it != refs.constEnd() && draggedRefs.contains(*it))
            widened.push_back(id);
    }
    return widened;
}

// ---- Dropping in ----

DropKind dropKind(const QMimeData& data, bool hasDraggedIDs, const std::optional<GridDragIntent>& intent)
{
    if (!SourceOpenDropItem::items(data).empty())
        return DropKind::openSources;
    if (!hasDraggedIDs || !intent)
        return DropKind::refused;
    return *intent == GridDragIntent::stack ? DropKind::stack : DropKind::arrange;
}

Qt::DropAction internalDropAction(Qt::DropActions possible)
{
    if (possible.testFlag(Qt::MoveAction))
        return Qt::MoveAction;
    return possible.testFlag(Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
}

std::optional<StackTarget> stackTarget(bool allowsMetadataEditing, GridGroupingKey groupingKey,
                                       const std::optional<BrowserItemID>& targetID,
                                       const MediaGridItemPresentation* targetPresentation,
                                       const std::vector<BrowserItemID>& draggedIDs)
{
    if (!allowsMetadataEditing || groupingKey != GridGroupingKey::none)
        return std::nullopt;
    if (!targetID || !targetPresentation)
        return std::nullopt;
    if (std::find(draggedIDs.begin(), draggedIDs.end(), *targetID) != draggedIDs.end())
        return std::nullopt;
    return StackTarget{targetPresentation->stackBadgeText.has_value()};
}

std::optional<StackDropRefs> stackDropRefs(const std::vector<BrowserItemID>& draggedIDs, const BrowserItemID& targetID,
                                           const QHash<BrowserItemID, kestrum::CullableRef>& refs)
{
    const auto target = refs.constFind(targetID);
    if (target == refs.constEnd())
        return std::nullopt;
    StackDropRefs result;
    result.targetRawRef = target->rawValue;
    for (const BrowserItemID& id : draggedIDs) {
        if (const auto it = refs.constFind(id); it != refs.constEnd())
            result.draggedRawRefs.push_back(it->rawValue);
    }
    return result;
}

std::optional<int> draggedItemsSection(const std::vector<std::optional<IndexPath>>& indexPaths, int sectionCount)
{
    std::optional<int> section;
    for (const auto& indexPath : indexPaths) {
        if (!indexPath)
            return std::nullopt;
        if (section && *section != indexPath->section)
            return std::nullopt;
        section = indexPath->section;
    }
    if (!section || *section < 0 || *section >= sectionCount)
        return std::nullopt;
    return section;
}

std::optional<ArrangePosition> arrangePosition(const std::optional<MediaGridEdgeToEdgeLayout::InsertionTarget>& target,
                                               const std::optional<int>& draggedSection,
                                               const std::vector<BrowserSection>& sections,
                                               bool showsSeparateRepresentations,
                                               const std::vector<BrowserItemID>& draggedIDs,
                                               const QHash<BrowserItemID, kestrum::CullableRef>& refs)
{
    if (!target || !draggedSection || *draggedSection != target->section)
        return std::nullopt;
    if (target->section < 0 || target->section >= int(sections.size()))
        return std::nullopt;
    const BrowserSection& section = sections[size_t(target->section)];

    ArrangePosition result;
    result.section = target->section;
    for (const kestrum::CullableRef& ref : section.itemRefs)
        result.drop.sectionIDs.push_back(ref.rawValue);

    int slot = target->itemSlot;
    int globalIndex = target->globalIndex;
    if (showsSeparateRepresentations && slot >= 0 && slot < int(section.itemRefs.size())) {
        const kestrum::CullableRef& atSlot = section.itemRefs[size_t(slot)];
        while (slot > 0 && section.itemRefs[size_t(slot - 1)] == atSlot) {
            --slot;
            --globalIndex;
        }
    }
    result.globalIndex = globalIndex;

    for (int index = std::max(slot, 0); index < int(section.itemIDs.size()); ++index) {
        const BrowserItemID& id = section.itemIDs[size_t(index)];
        if (std::find(draggedIDs.begin(), draggedIDs.end(), id) != draggedIDs.end())
            continue;
        if (const auto ref = refs.constFind(id); ref != refs.constEnd())
            result.drop.targetID = ref->rawValue;
        break;
    }
    return result;
}

std::optional<ArrangeDropCall> arrangeDropAtEnd(const std::optional<GridDragIntent>& intent,
                                                const std::optional<GridPendingArrangeDrop>& pending,
                                                bool endedInVisibleArea,
                                                const std::vector<QString>& draggedPresentationIDs)
{
    if (intent != GridDragIntent::arrange || !pending || !endedInVisibleArea)
        return std::nullopt;
    return ArrangeDropCall{draggedPresentationIDs, pending->targetID, pending->sectionIDs};
}

} // namespace vantrel::GridDragAndDrop
