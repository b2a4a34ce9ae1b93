#include "app/browser/BrowserStore.h"

#include "Kestrum/model/MediaAssetKind.h"
#include "Kestrum/xmp/VantrelMetadata.h"

#include <algorithm>
#include <tuple>

namespace vantrel {

namespace {

// Equal texts, answered without comparing characters when both share their
// data (as copies of one item do).
bool sameText(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

bool sameRef(const kestrum::CullableRef& a, const kestrum::CullableRef& b)
{
    return sameText(a.rawValue, b.rawValue) && sameText(a.endpointID.rawValue, b.endpointID.rawValue);
}

// The same cell: whichever id the store gives one it gives the other.
bool sameCell(const MediaGridItemPresentation& a, const MediaGridItemPresentation& b)
{
    return sameText(a.id, b.id) && sameRef(a.snapshot.cullable.ref, b.snapshot.cullable.ref) &&
           a.representedAsset.has_value() == b.representedAsset.has_value();
}

// The first member of a set in its own order, none when it is empty.
std::optional<BrowserItemID> anyMember(const QSet<BrowserItemID>& ids)
{
    if (ids.isEmpty())
        return std::nullopt;
    return *ids.constBegin();
}

} // namespace

BrowserStore::BrowserStore(QObject* parent) : QObject(parent), snapshot_(std::make_shared<BrowserSnapshot>())
{
}

void BrowserStore::setSnapshot(std::shared_ptr<const BrowserSnapshot> snapshot)
{
    Q_ASSERT(snapshot);
    if (snapshot == snapshot_)
        return;
    publishedInputs_.reset();
    ++structureGeneration_;
    installSnapshot(std::move(snapshot));
}

void BrowserStore::installSnapshot(std::shared_ptr<const BrowserSnapshot> snapshot)
{
    rebuildSelectionCaches(*snapshot);
    snapshot_ = std::move(snapshot);
    emit snapshotChanged();
}

bool BrowserStore::publishProjection(
    std::vector<kestrum::StackDisplayItem> displayItems, std::vector<MediaGridItemPresentation> presentations,
    GridGroupingKey groupingKey, kestrum::SortOrder sortOrder,
    const std::optional<kestrum::VisualSimilarityGroupingResult>& visualSimilarityResult,
    std::optional<std::unordered_set<kestrum::CullableRef>> changedRefs, bool structureChanged,
    const std::vector<BrowserItemID>& previousOrder, const std::optional<BrowserSelection>& selection)
{
    BrowserPublication publication =
        preparePublication(std::move(displayItems), std::move(presentations), groupingKey, sortOrder,
                           visualSimilarityResult, std::move(changedRefs), structureChanged, previousOrder, selection);
    std::shared_ptr<const BrowserSnapshot> built = publication.buildSnapshot();
    const std::optional<bool> fellBack = installPublication(std::move(publication), std::move(built));
    Q_ASSERT(fellBack);
    return fellBack.value_or(false);
}

BrowserPublication BrowserStore::preparePublication(
    std::vector<kestrum::StackDisplayItem> displayItems, std::vector<MediaGridItemPresentation> presentations,
    GridGroupingKey groupingKey, kestrum::SortOrder sortOrder,
    const std::optional<kestrum::VisualSimilarityGroupingResult>& visualSimilarityResult,
    std::optional<std::unordered_set<kestrum::CullableRef>> changedRefs, bool structureChanged,
    const std::vector<BrowserItemID>& previousOrder, const std::optional<BrowserSelection>& selection)
{
    if (structureChanged) {
        ++itemStructureVersion_;
        emit itemStructureVersionChanged();
    }
    // Entries the published snapshot shows at the same place, as the same
    // cell, keep its ids while the id tables are as they were when it was
    // published; the others are looked up (missing items get an id).
    const size_t count = displayItems.size();
    const BrowserSnapshot& published = *snapshot_;
    const bool publishedIDsApply = publishedInputs_ && publishedInputs_->itemIDGeneration == itemIDGeneration_;
    const size_t reusable = publishedIDsApply
                                ? std::min({count, presentations.size(), published.displayItems().size(),
                                            published.presentations().size(), published.browserItemIDs().size()})
                                : 0;
    std::vector<bool> reused(count, false);
    bool addedIDs = false;
    for (size_t index = 0; index < count; ++index) {
        const kestrum::CullableRef& ref = displayItems[index].snapshot.cullable.ref;
        if (index < reusable && sameRef(ref, published.displayItems()[index].snapshot.cullable.ref) &&
            sameCell(presentations[index], published.presentations()[index])) {
            reused[index] = true;
            continue;
        }
        addedIDs |= addItemID(ref);
    }

    // The same entries in the same order without grouping keep the
    // published ids, tables and sections.
    const bool keepsStructure = !structureChanged && !addedIDs && snapshot_->groupingKey() == GridGroupingKey::none &&
                                groupingKey == GridGroupingKey::none &&
                                displayItems.size() == snapshot_->displayItems().size();
    std::vector<BrowserItemID> ids;
    if (keepsStructure) {
        ids = snapshot_->browserItemIDs();
    } else {
        ids.reserve(count);
        for (size_t index = 0; index < count; ++index) {
            if (reused[index])
                ids.push_back(published.browserItemIDs()[index]);
            else if (index < presentations.size())
                ids.push_back(itemIDForPresentation(presentations[index]));
            else
                ids.push_back(itemIDByRef_.value(displayItems[index].snapshot.cullable.ref));
        }
    }

    BrowserPublication publication;
    BrowserSelection next = selection.value_or(snapshot_->selection());
    if (structureChanged)
        std::tie(next, publication.fellBack_) =
            carrySelectionOver(std::move(next), ids, displayItems, presentations, previousOrder);

    publication.previous_ = snapshot_;
    publication.itemIDGeneration_ = itemIDGeneration_;
    publication.structureGeneration_ = structureGeneration_;
    publication.keepsStructure_ = keepsStructure;
    publication.sortOrder_ = sortOrder;
    publication.dateContext_ = dateSectionContext_;
    const qint64 version = snapshot_->version() + 1;
    if (keepsStructure) {
        publication.reuse_ =
            BrowserPublication::Reuse{version,     std::move(displayItems), std::move(presentations), std::move(next),
                                      groupingKey, std::move(changedRefs)};
        return publication;
    }
    BrowserSnapshot::Build build;
    build.version = version;
    build.itemStructureVersion = itemStructureVersion_;
    build.displayItems = std::move(displayItems);
    build.presentations = std::move(presentations);
    build.browserItemIDs = std::move(ids);
    build.selection = std::move(next);
    build.groupingKey = groupingKey;
    build.sortOrder = sortOrder;
    build.visualSimilarityResult = visualSimilarityResult;
    build.changedRefs = std::move(changedRefs);
    build.dateContext = dateSectionContext_;
    publication.build_ = std::move(build);
    return publication;
}

std::optional<bool> BrowserStore::installPublication(BrowserPublication publication,
                                                     std::shared_ptr<const BrowserSnapshot> built)
{
    Q_ASSERT(built);
    // Ids or the structure changed since it was prepared: its ids or sections
    // may no longer hold.
    if (publication.itemIDGeneration_ != itemIDGeneration_ || publication.structureGeneration_ != structureGeneration_)
        return std::nullopt;
    // Entries replaced in place or another selection since: the newer
    // selection is carried over, and the version keeps rising.
    bool fellBack = publication.fellBack_;
    if (snapshot_ != publication.previous_) {
        BrowserSelection selection = built->selection();
        if (!(snapshot_->selection() == publication.previous_->selection()))
            std::tie(selection, fellBack) =
                carrySelectionOver(snapshot_->selection(), built->browserItemIDs(), built->displayItems(),
                                   built->presentations(), snapshot_->browserItemIDs());
        if (built->version() <= snapshot_->version() || !(selection == built->selection()))
            built = built->republished(std::max(built->version(), snapshot_->version() + 1), std::move(selection));
    }
    if (publication.keepsStructure_ && publishedInputs_)
        publishedInputs_->itemIDGeneration = itemIDGeneration_;
    else if (publication.keepsStructure_)
        publishedInputs_.reset();
    else
        publishedInputs_ = PublishedInputs{itemIDGeneration_, publication.sortOrder_, publication.dateContext_};
    ++structureGeneration_;
    installSnapshot(std::move(built));
    return fellBack;
}

bool BrowserStore::keepsPublishedStructure(const std::vector<BrowserSnapshot::EntryReplacement>& replacements,
                                           GridGroupingKey groupingKey, kestrum::SortOrder sortOrder) const
{
    // The ids would be made again from unchanged tables.
    if (!publishedInputs_ || publishedInputs_->itemIDGeneration != itemIDGeneration_ ||
        groupingKey != snapshot_->groupingKey())
        return false;
    const bool dated = groupingKey == GridGroupingKey::hour || groupingKey == GridGroupingKey::day ||
                       groupingKey == GridGroupingKey::week || groupingKey == GridGroupingKey::month ||
                       groupingKey == GridGroupingKey::year;
    if (groupingKey != GridGroupingKey::none &&
        (!dated || publishedInputs_->sortOrder != sortOrder || !(publishedInputs_->dateContext == dateSectionContext_)))
        return false;
    const auto& displayItems = snapshot_->displayItems();
    const auto& presentations = snapshot_->presentations();
    for (const BrowserSnapshot::EntryReplacement& replacement : replacements) {
        if (replacement.index >= displayItems.size() || replacement.index >= presentations.size())
            return false;
        const MediaGridItemPresentation& old = presentations[replacement.index];
        const MediaGridItemPresentation& next = replacement.presentation;
        const kestrum::CullableRef& ref = displayItems[replacement.index].snapshot.cullable.ref;
        if (!(replacement.displayItem.snapshot.cullable.ref == ref) || !(next.snapshot.cullable.ref == ref) ||
            !(old.snapshot.cullable.ref == ref) || next.id != old.id ||
            next.representedAsset.has_value() != old.representedAsset.has_value())
            return false;
        // Date sections place each cell by its capture time alone.
        if (dated && next.snapshot.captureTimestamp() != old.snapshot.captureTimestamp())
            return false;
    }
    return true;
}

void BrowserStore::publishReplacedEntries(
    std::vector<BrowserSnapshot::EntryReplacement> replacements, GridGroupingKey groupingKey,
    kestrum::SortOrder sortOrder, const std::optional<kestrum::VisualSimilarityGroupingResult>& visualSimilarityResult,
    std::unordered_set<kestrum::CullableRef> changedRefs)
{
    if (keepsPublishedStructure(replacements, groupingKey, sortOrder)) {
        const qint64 version = snapshot_->version() + 1;
        installSnapshot(BrowserSnapshot::replacingEntries(std::move(snapshot_), version, std::move(replacements),
                                                          std::move(changedRefs)));
        return;
    }
    std::vector<kestrum::StackDisplayItem> displayItems = snapshot_->displayItems();
    std::vector<MediaGridItemPresentation> presentations = snapshot_->presentations();
    for (BrowserSnapshot::EntryReplacement& replacement : replacements) {
        if (replacement.index < displayItems.size())
            displayItems[replacement.index] = std::move(replacement.displayItem);
        if (replacement.index < presentations.size())
            presentations[replacement.index] = std::move(replacement.presentation);
    }
    publishProjection(std::move(displayItems), std::move(presentations), groupingKey, sortOrder, visualSimilarityResult,
                      std::move(changedRefs), false, {}, std::nullopt);
}

std::pair<BrowserSelection, bool>
BrowserStore::carrySelectionOver(BrowserSelection selection, const std::vector<BrowserItemID>& newIDs,
                                 const std::vector<kestrum::StackDisplayItem>& displayItems,
                                 const std::vector<MediaGridItemPresentation>& presentations,
                                 const std::vector<BrowserItemID>& previousOrder) const
{
    QSet<BrowserItemID> shown(newIDs.begin(), newIDs.end());
    QList<BrowserItemID> stale;
    for (const BrowserItemID& id : std::as_const(selection.itemIDs)) {
        if (!shown.contains(id) && refByItemID_.contains(id))
            stale.push_back(id);
    }
    if (!stale.isEmpty()) {
        // The new cells of every ref, in display order.
        QHash<kestrum::CullableRef, QList<size_t>> cellsByRef;
        const size_t paired = std::min(presentations.size(), newIDs.size());
        for (size_t index = 0; index < paired; ++index)
            cellsByRef[presentations[index].snapshot.cullable.ref].push_back(index);
        for (const BrowserItemID& id : std::as_const(stale)) {
            const auto cells = cellsByRef.constFind(refByItemID_.value(id));
            if (cells == cellsByRef.constEnd())
                continue;
            std::optional<kestrum::MediaAssetKind> staleKind;
            if (const auto index = snapshot_->indexOf(id);
                index && *index < qsizetype(snapshot_->presentations().size()))
                if (const auto& asset = snapshot_->presentations()[size_t(*index)].representedAsset)
                    staleKind = asset->kind;
            size_t picked = cells->front();
            if (staleKind) {
                const auto sameKind = std::find_if(cells->begin(), cells->end(), [&](size_t index) {
                    const auto& asset = presentations[index].representedAsset;
                    return asset && asset->kind == *staleKind;
                });
                if (sameKind != cells->end())
                    picked = *sameKind;
            }
            selection.itemIDs.remove(id);
            selection.itemIDs.insert(newIDs[picked]);
            if (selection.anchorID == id)
                selection.anchorID = newIDs[picked];
        }
        // A selected item that a collapsed stack hides behind its
        // representative stays selected.
        QSet<kestrum::CullableRef> collapsedMembers;
        for (const kestrum::StackDisplayItem& item : displayItems) {
            if (item.stack && item.isStackRepresentative)
                for (const kestrum::CullableRef& member : item.stack->memberRefs)
                    collapsedMembers.insert(member);
        }
        for (const BrowserItemID& id : std::as_const(selection.itemIDs)) {
            const auto ref = refByItemID_.constFind(id);
            if (ref != refByItemID_.constEnd() && collapsedMembers.contains(*ref))
                shown.insert(id);
        }
    }
    return reconcileSelection(selection, shown, newIDs, previousOrder);
}

std::pair<BrowserSelection, bool> BrowserStore::reconcileSelection(const BrowserSelection& selection,
                                                                   const QSet<BrowserItemID>& shown,
                                                                   const std::vector<BrowserItemID>& newIDs,
                                                                   const std::vector<BrowserItemID>& previousOrder)
{
    QSet<BrowserItemID> survivors;
    for (const BrowserItemID& id : selection.itemIDs) {
        if (shown.contains(id))
            survivors.insert(id);
    }
    if (!survivors.isEmpty()) {
        const std::optional<BrowserItemID> anchor =
            selection.anchorID && survivors.contains(*selection.anchorID) ? selection.anchorID : anyMember(survivors);
        return {BrowserSelection{std::move(survivors), anchor}, false};
    }
    // The nearest entry the user saw beside the first selected one that left:
    // after it first, then before it.
    const QSet<BrowserItemID> entries(newIDs.begin(), newIDs.end());
    const auto reference = std::find_if(previousOrder.begin(), previousOrder.end(), [&](const BrowserItemID& id) {
        return selection.itemIDs.contains(id) && !entries.contains(id);
    });
    if (reference != previousOrder.end()) {
        const auto after = std::find_if(reference + 1, previousOrder.end(),
                                        [&](const BrowserItemID& id) { return entries.contains(id); });
        if (after != previousOrder.end())
            return {BrowserSelection{{*after}, *after}, false};
        for (auto before = reference; before != previousOrder.begin();) {
            --before;
            if (entries.contains(*before))
                return {BrowserSelection{{*before}, *before}, false};
        }
    }
    if (newIDs.empty())
        return {BrowserSelection{}, false};
    return {BrowserSelection{{newIDs.front()}, newIDs.front()}, true};
}

BrowserSelection BrowserStore::makeSelection(const QSet<BrowserItemID>& itemIDs,
                                             const std::optional<BrowserItemID>& anchorID) const
{
    BrowserSelection selection;
    for (const BrowserItemID& id : itemIDs) {
        if (refByItemID_.contains(id))
            selection.itemIDs.insert(id);
    }
    selection.anchorID = anchorID && selection.itemIDs.contains(*anchorID) ? anchorID : anyMember(selection.itemIDs);
    return selection;
}

void BrowserStore::setSelection(const QSet<BrowserItemID>& itemIDs, const std::optional<BrowserItemID>& anchorID)
{
    BrowserSelection selection = makeSelection(itemIDs, anchorID);
    if (selection == snapshot_->selection())
        return;
    installSnapshot(snapshot_->withSelection(std::move(selection)));
}

BrowserSelection BrowserStore::selectionForRawRefs(const QSet<QString>& rawRefs,
                                                   const std::optional<QString>& anchorRawRef) const
{
    QSet<BrowserItemID> ids;
    for (const QString& rawRef : rawRefs) {
        if (const auto found = itemIDByRawRef_.constFind(rawRef); found != itemIDByRawRef_.constEnd())
            ids.insert(*found);
    }
    std::optional<BrowserItemID> anchor;
    if (anchorRawRef) {
        if (const auto found = itemIDByRawRef_.constFind(*anchorRawRef); found != itemIDByRawRef_.constEnd())
            anchor = *found;
    }
    return makeSelection(ids, anchor);
}

std::optional<BrowserItemID> BrowserStore::itemIDForRawRef(const QString& rawRef) const
{
    for (const QHash<QString, BrowserItemID>* table :
         {&snapshot_->browserItemIDByRawRef(), &representationItemIDs_, &itemIDByRawRef_}) {
        if (const auto found = table->constFind(rawRef); found != table->constEnd())
            return *found;
    }
    return std::nullopt;
}

std::optional<BrowserItemID> BrowserStore::itemIDForRef(const kestrum::CullableRef& ref) const
{
    const auto found = itemIDByRef_.constFind(ref);
    if (found == itemIDByRef_.constEnd())
        return std::nullopt;
    return *found;
}

BrowserItemID BrowserStore::itemIDForPresentation(const MediaGridItemPresentation& presentation)
{
    const kestrum::CullableRef& ref = presentation.snapshot.cullable.ref;
    if (!presentation.representedAsset)
        return itemIDByRef_.value(ref);
    const auto known = representationItemIDs_.constFind(presentation.id);
    if (known != representationItemIDs_.constEnd() && representationRefs_.value(*known) == ref)
        return *known;
    const BrowserItemID id = known != representationItemIDs_.constEnd() ? *known : BrowserItemID{};
    ++itemIDGeneration_;
    representationItemIDs_.insert(presentation.id, id);
    representationRefs_.insert(id, ref);
    if (!refByItemID_.contains(id))
        refByItemID_.insert(id, ref);
    return id;
}

void BrowserStore::replaceSourceSnapshots(std::vector<kestrum::SessionCullable> snapshots)
{
    sourceSnapshots_ = std::move(snapshots);
    ++itemIDGeneration_;
    rebuildSourceIndexes();
    for (auto it = representationRefs_.begin(); it != representationRefs_.end();) {
        if (sourceSnapshotsByRef_.contains(*it))
            ++it;
        else
            it = representationRefs_.erase(it);
    }
    for (auto it = representationItemIDs_.begin(); it != representationItemIDs_.end();) {
        if (representationRefs_.contains(*it))
            ++it;
        else
            it = representationItemIDs_.erase(it);
    }
    for (auto it = itemIDByRef_.begin(); it != itemIDByRef_.end();) {
        if (sourceSnapshotsByRef_.contains(it.key()))
            ++it;
        else
            it = itemIDByRef_.erase(it);
    }
    for (const kestrum::SessionCullable& item : sourceSnapshots_) {
        if (!itemIDByRef_.contains(item.cullable.ref))
            itemIDByRef_.insert(item.cullable.ref, BrowserItemID{});
    }
    rebuildItemIDLookups();
}

QHash<kestrum::CullableRef, kestrum::SessionCullable>
BrowserStore::replaceChangedSourceSnapshots(const std::vector<kestrum::SessionCullable>& items, bool structural)
{
    QHash<kestrum::CullableRef, kestrum::SessionCullable> installed;
    bool changed = false;
    for (const kestrum::SessionCullable& item : items) {
        installed.insert(item.cullable.ref, item);
        const auto index = sourceIndexByRef_.constFind(item.cullable.ref);
        if (index != sourceIndexByRef_.constEnd()) {
            if (sourceSnapshots_[size_t(*index)] == item)
                continue;
            // Copied first when a running projection still reads the list.
            sourceSnapshots_.mutableValues()[size_t(*index)] = item;
        } else {
            sourceIndexByRef_.insert(item.cullable.ref, qsizetype(sourceSnapshots_.size()));
            sourceSnapshots_.push_back(item);
            addItemID(item.cullable.ref);
        }
        sourceSnapshotsByRef_.insert(item.cullable.ref, item);
        changed = true;
    }
    if (structural && changed) {
        sourceStackIndex_ = kestrum::StackIndex(sourceSnapshots_);
        sourceStackIDs_ = QSet<QString>(sourceStackIndex_.stacksByID.keyBegin(), sourceStackIndex_.stacksByID.keyEnd());
    }
    return installed;
}

bool BrowserStore::mergeProjectedSnapshots()
{
    QHash<kestrum::CullableRef, const kestrum::SessionCullable*> projected;
    for (const kestrum::SessionCullable& item : projectedSnapshots_)
        projected.insert(item.cullable.ref, &item);
    std::vector<kestrum::SessionCullable> merged;
    merged.reserve(sourceSnapshots_.size());
    for (const kestrum::SessionCullable& item : sourceSnapshots_) {
        const auto found = projected.constFind(item.cullable.ref);
        merged.push_back(found != projected.constEnd() ? **found : item);
    }
    for (const kestrum::SessionCullable& item : projectedSnapshots_) {
        if (!sourceIndexByRef_.contains(item.cullable.ref))
            merged.push_back(item);
    }
    if (merged == sourceSnapshots_)
        return false;
    replaceSourceSnapshots(std::move(merged));
    return true;
}

void BrowserStore::replaceProjectedSnapshots(const QHash<kestrum::CullableRef, kestrum::SessionCullable>& versions,
                                             bool firstOnly)
{
    // Copied first, when a running projection still reads the list, only
    // once some item is replaced.
    std::vector<kestrum::SessionCullable>* writable = nullptr;
    for (size_t index = 0; index < projectedSnapshots_.size(); ++index) {
        const auto version = versions.constFind(projectedSnapshots_[index].cullable.ref);
        if (version == versions.constEnd())
            continue;
        if (!writable)
            writable = &projectedSnapshots_.mutableValues();
        (*writable)[index] = *version;
        if (firstOnly)
            return;
    }
}

std::optional<kestrum::SessionCullable> BrowserStore::sourceSnapshot(const kestrum::CullableRef& ref) const
{
    const auto found = sourceSnapshotsByRef_.constFind(ref);
    if (found == sourceSnapshotsByRef_.constEnd())
        return std::nullopt;
    return *found;
}

void BrowserStore::rebuildSourceIndexes()
{
    sourceSnapshotsByRef_.clear();
    sourceIndexByRef_.clear();
    for (size_t index = 0; index < sourceSnapshots_.size(); ++index) {
        sourceSnapshotsByRef_.insert(sourceSnapshots_[index].cullable.ref, sourceSnapshots_[index]);
        // The first item of a ref keeps its index.
        const kestrum::CullableRef& ref = sourceSnapshots_[index].cullable.ref;
        if (!sourceIndexByRef_.contains(ref))
            sourceIndexByRef_.insert(ref, qsizetype(index));
    }
    sourceStackIndex_ = kestrum::StackIndex(sourceSnapshots_);
    sourceStackIDs_ = QSet<QString>(sourceStackIndex_.stacksByID.keyBegin(), sourceStackIndex_.stacksByID.keyEnd());
}

bool BrowserStore::addItemID(const kestrum::CullableRef& ref)
{
    if (itemIDByRef_.contains(ref))
        return false;
    const BrowserItemID id;
    ++itemIDGeneration_;
    itemIDByRef_.insert(ref, id);
    itemIDByRawRef_.insert(ref.rawValue, id);
    refByItemID_.insert(id, ref);
    return true;
}

void BrowserStore::rebuildItemIDLookups()
{
    itemIDByRawRef_.clear();
    itemIDByRawRef_.reserve(itemIDByRef_.size());
    refByItemID_ = representationRefs_;
    refByItemID_.reserve(itemIDByRef_.size() + representationRefs_.size());
    for (auto it = itemIDByRef_.cbegin(); it != itemIDByRef_.cend(); ++it) {
        itemIDByRawRef_.insert(it.key().rawValue, it.value());
        refByItemID_.insert(it.value(), it.key());
    }
}

void BrowserStore::rebuildSelectionCaches(const BrowserSnapshot& snapshot)
{
    const BrowserSelection& selection = snapshot.selection();
    selectedRawRefsCache_.clear();
    for (const BrowserItemID& id : selection.itemIDs) {
        if (const auto ref = refByItemID_.constFind(id); ref != refByItemID_.constEnd())
            selectedRawRefsCache_.insert(ref->rawValue);
    }
    selectionAnchorRawRefCache_.reset();
    if (selection.anchorID) {
        if (const auto ref = refByItemID_.constFind(*selection.anchorID); ref != refByItemID_.constEnd())
            selectionAnchorRawRefCache_ = ref->rawValue;
    }

    selectedSnapshotsCache_.clear();
    selectedMutableSnapshotsCache_.clear();
    BrowserSelectionSummary summary;
    if (selection.itemIDs.isEmpty()) {
        selectionSummaryCache_ = summary;
        return;
    }
    QSet<kestrum::MediaAssetRef> countedFiles;
    QSet<kestrum::CullableRef> seenItems;
    bool complete = true;
    const auto countFile = [&](const kestrum::MediaAsset& asset) {
        if (countedFiles.contains(asset.ref))
            return;
        countedFiles.insert(asset.ref);
        ++summary.fileCount;
        if (asset.byteSize && *asset.byteSize > 0)
            summary.totalByteSize += quint64(*asset.byteSize);
    };
    const auto& ids = snapshot.browserItemIDs();
    const auto& items = snapshot.displayItems();
    const auto& presentations = snapshot.presentations();
    for (size_t index = 0; index < ids.size() && index < items.size(); ++index) {
        if (!selection.itemIDs.contains(ids[index]))
            continue;
        const kestrum::SessionCullable& item = items[index].snapshot;
        const std::optional<kestrum::MediaAsset>* represented =
            index < presentations.size() ? &presentations[index].representedAsset : nullptr;
        if (represented && *represented) {
            countFile(**represented);
        } else {
            for (const kestrum::MediaAsset& asset : item.cullable.assets)
                countFile(asset);
        }
        if (seenItems.contains(item.cullable.ref))
            continue;
        seenItems.insert(item.cullable.ref);
        selectedSnapshotsCache_.push_back(item);

        const bool immutable = item.cullable.isUserImmutable();
        const auto& details = item.details;
        if (!immutable) {
            selectedMutableSnapshotsCache_.push_back(item);
            complete = complete && item.detailsAreComplete;
            if (details && details->exif && details->exif->data.gpsLatitude && details->exif->data.gpsLongitude)
                summary.mutableSelectionHasGPS = true;
        }
        if (const std::optional<QDateTime> date = item.captureDate()) {
            ++summary.datedItemCount;
            if (!summary.earliestCaptureDate || *date < *summary.earliestCaptureDate)
                summary.earliestCaptureDate = *date;
            if (!summary.latestCaptureDate || *date > *summary.latestCaptureDate)
                summary.latestCaptureDate = *date;
        }
        (immutable ? summary.hasUserImmutableAsset : summary.hasUserMutableAsset) = true;
        if (!details) {
            summary.hasUnflaggedItem = true;
            continue;
        }
        const kestrum::VantrelMetadata* metadata = details->metadata ? &details->metadata->payload.vantrel : nullptr;
        if (metadata && metadata->isFlagged.value_or(false))
            summary.hasFlaggedItem = true;
        else
            summary.hasUnflaggedItem = true;
        if (metadata && metadata->stackId) {
            summary.stackIDs.insert(*metadata->stackId);
            ++summary.stackedItemCount;
        }
    }
    summary.itemCount = qint64(selectedSnapshotsCache_.size());
    summary.allMutableDetailsAreComplete = complete && !selectedMutableSnapshotsCache_.empty();
    selectionSummaryCache_ = std::move(summary);
}

} // namespace vantrel
