#include "app/browser/BrowserStore.h"

#include <algorithm>

namespace vantrel {

namespace {

// Keeps the first value stored under a key.
template <typename Hash, typename Key, typename Value> void insertIfAbsent(Hash& hash, const Key& key, Value value)
{
    if (!hash.contains(key))
        hash.insert(key, std::move(value));
}

// The first member of a set in its own order, none when it is empty.
std::optional<BrowserItemID> anyMember(const QSet<BrowserItemID>& ids)
{
    if (ids.isEmpty())
        return std::nullopt;
    return *ids.constBegin();
}

} // namespace

BrowserStore::BrowserStore(QObject* parent)
    : QObject(parent), snapshot_(std::make_shared<BrowserSnapshot>(BrowserSnapshot::Content{}))
{
}

void BrowserStore::setSnapshot(std::shared_ptr<const BrowserSnapshot> snapshot)
{
    Q_ASSERT(snapshot);
    if (snapshot == snapshot_)
        return;
    snapshot_ = std::move(snapshot);
    rebuildSelectionCaches();
    emit snapshotChanged();
}

bool BrowserStore::publishProjection(std::vector<kestrum::StackDisplayItem> displayItems,
                                     std::vector<MediaGridItemPresentation> presentations, GridGroupingKey groupingKey,
                                     kestrum::SortOrder, const std::optional<kestrum::VisualSimilarityGroupingResult>&,
                                     std::optional<std::unordered_set<kestrum::CullableRef>> changedRefs,
                                     bool animateRemoval, const std::vector<BrowserItemID>& previousOrder,
                                     const std::optional<BrowserSelection>& selection)
{
    if (animateRemoval)
        ++itemStructureVersion_;
    bool addedIDs = false;
    for (const kestrum::StackDisplayItem& item : displayItems) {
        if (!itemIDByRef_.contains(item.snapshot.cullable.ref)) {
            itemIDByRef_.insert(item.snapshot.cullable.ref, BrowserItemID{});
            addedIDs = true;
        }
    }
    if (addedIDs)
        rebuildItemIDLookups();

    std::vector<BrowserItemID> ids;
    ids.reserve(displayItems.size());
    for (size_t index = 0; index < displayItems.size(); ++index) {
        if (index < presentations.size())
            ids.push_back(itemIDForPresentation(presentations[index]));
        else
            ids.push_back(itemIDByRef_.value(displayItems[index].snapshot.cullable.ref));
    }

    BrowserSelection next = selection.value_or(snapshot_->selection());
    bool fellBack = false;
    if (animateRemoval) {
        next = carrySelectionOver(std::move(next), ids, presentations);
        const QSet<BrowserItemID> shown(ids.begin(), ids.end());
        // Members of a collapsed stack stay selected behind its representative.
        QSet<kestrum::CullableRef> collapsedMembers;
        for (const kestrum::StackDisplayItem& item : displayItems) {
            if (item.stack && item.isStackRepresentative)
                collapsedMembers.unite(
                    QSet<kestrum::CullableRef>(item.stack->memberRefs.begin(), item.stack->memberRefs.end()));
        }
        QSet<BrowserItemID> survivors;
        for (const BrowserItemID& id : next.itemIDs) {
            const auto ref = refByItemID_.constFind(id);
            if (shown.contains(id) || (ref != refByItemID_.constEnd() && collapsedMembers.contains(*ref)))
                survivors.insert(id);
        }
        if (!survivors.isEmpty()) {
            const std::optional<BrowserItemID> anchor =
                next.anchorID && survivors.contains(*next.anchorID) ? next.anchorID : anyMember(survivors);
            next = BrowserSelection{survivors, anchor};
        } else {
            std::optional<BrowserItemID> neighbour;
            const auto reference = std::find_if(previousOrder.begin(), previousOrder.end(), [&](const auto& id) {
                return next.itemIDs.contains(id) && !shown.contains(id);
            });
            if (reference != previousOrder.end()) {
                const auto after = std::find_if(reference + 1, previousOrder.end(),
                                                [&](const auto& id) { return shown.contains(id); });
                if (after != previousOrder.end()) {
                    neighbour = *after;
                } else {
                    for (auto before = reference; before != previousOrder.begin();) {
                        --before;
                        if (shown.contains(*before)) {
                            neighbour = *before;
                            break;
                        }
                    }
                }
            }
            if (neighbour) {
                next = BrowserSelection{{*neighbour}, neighbour};
            } else if (ids.empty() || next.itemIDs.isEmpty()) {
                // Nothing to move from: the tab decides whether to select.
                next = BrowserSelection{};
            } else {
                next = BrowserSelection{{ids.front()}, ids.front()};
                fellBack = true;
            }
        }
    }

    BrowserSnapshot::Content content;
    content.version = snapshot_->version() + 1;
    content.itemStructureVersion = itemStructureVersion_;
    content.displayItems = std::move(displayItems);
    content.presentations = std::move(presentations);
    content.browserItemIDs = std::move(ids);
    content.selection = std::move(next);
    content.groupingKey = groupingKey;
    content.changedRefs = std::move(changedRefs);
    setSnapshot(std::make_shared<BrowserSnapshot>(std::move(content)));
    return fellBack;
}

BrowserSelection BrowserStore::carrySelectionOver(BrowserSelection selection, const std::vector<BrowserItemID>& newIDs,
                                                  const std::vector<MediaGridItemPresentation>& presentations) const
{
    const QSet<BrowserItemID> shown(newIDs.begin(), newIDs.end());
    const QSet<BrowserItemID> selected = selection.itemIDs;
    for (const BrowserItemID& stale : selected) {
        if (shown.contains(stale))
            continue;
        std::optional<kestrum::CullableRef> ref;
        if (const auto main = refByItemID_.constFind(stale); main != refByItemID_.constEnd())
            ref = *main;
        else if (const auto file = representationRefs_.constFind(stale); file != representationRefs_.constEnd())
            ref = *file;
        if (!ref)
            continue;
        std::optional<kestrum::MediaAssetKind> staleKind;
        if (const auto index = snapshot_->indexOf(stale);
            index && *index < qsizetype(snapshot_->presentations().size()))
            if (const auto& asset = snapshot_->presentations()[size_t(*index)].representedAsset)
                staleKind = asset->kind;
        std::optional<size_t> picked;
        for (size_t index = 0; index < presentations.size() && index < newIDs.size(); ++index) {
            if (presentations[index].snapshot.cullable.ref != *ref)
                continue;
            if (!picked)
                picked = index;
            if (!staleKind)
                break;
            if (presentations[index].representedAsset && presentations[index].representedAsset->kind == *staleKind) {
                picked = index;
                break;
            }
        }
        if (!picked)
            continue;
        selection.itemIDs.remove(stale);
        selection.itemIDs.insert(newIDs[*picked]);
        if (selection.anchorID == stale)
            selection.anchorID = newIDs[*picked];
    }
    return selection;
}

BrowserSelection BrowserStore::makeSelection(const QSet<BrowserItemID>& itemIDs,
                                             const std::optional<BrowserItemID>& anchorID) const
{
    BrowserSelection selection;
    for (const BrowserItemID& id : itemIDs) {
        if (refByItemID_.contains(id) || representationRefs_.contains(id))
            selection.itemIDs.insert(id);
    }
    selection.anchorID = anchorID && selection.itemIDs.contains(*anchorID) ? anchorID : anyMember(selection.itemIDs);
    return selection;
}

void BrowserStore::setSelection(const QSet<BrowserItemID>& itemIDs, const std::optional<BrowserItemID>& anchorID)
{
    QSet<BrowserItemID> shown;
    for (const BrowserItemID& id : itemIDs) {
        if (snapshot_->indexOf(id))
            shown.insert(id);
    }
    BrowserSelection selection = makeSelection(shown, anchorID);
    if (selection == snapshot_->selection())
        return;
    setSnapshot(snapshot_->withSelection(std::move(selection)));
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
    if (!presentation.representedAsset)
        return itemIDByRef_.value(presentation.snapshot.cullable.ref);
    const BrowserItemID id = representationItemIDs_.value(presentation.id);
    representationItemIDs_.insert(presentation.id, id);
    representationRefs_.insert(id, presentation.snapshot.cullable.ref);
    return id;
}

void BrowserStore::replaceSourceSnapshots(std::vector<kestrum::SessionCullable> snapshots)
{
    sourceSnapshots_ = std::move(snapshots);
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
    bool added = false;
    for (const kestrum::SessionCullable& item : items) {
        installed.insert(item.cullable.ref, item);
        const auto index = sourceIndexByRef_.constFind(item.cullable.ref);
        if (index != sourceIndexByRef_.constEnd()) {
            if (sourceSnapshots_[size_t(*index)] == item)
                continue;
            sourceSnapshots_[size_t(*index)] = item;
        } else {
            sourceIndexByRef_.insert(item.cullable.ref, qsizetype(sourceSnapshots_.size()));
            sourceSnapshots_.push_back(item);
            if (!itemIDByRef_.contains(item.cullable.ref)) {
                itemIDByRef_.insert(item.cullable.ref, BrowserItemID{});
                added = true;
            }
        }
        sourceSnapshotsByRef_.insert(item.cullable.ref, item);
        changed = true;
    }
    if (structural && changed) {
        sourceStackIndex_ = kestrum::StackIndex(sourceSnapshots_);
        sourceStackIDs_ = QSet<QString>(sourceStackIndex_.stacksByID.keyBegin(), sourceStackIndex_.stacksByID.keyEnd());
    }
    if (added)
        rebuildItemIDLookups();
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
        insertIfAbsent(sourceIndexByRef_, sourceSnapshots_[index].cullable.ref, qsizetype(index));
    }
    sourceStackIndex_ = kestrum::StackIndex(sourceSnapshots_);
    sourceStackIDs_ = QSet<QString>(sourceStackIndex_.stacksByID.keyBegin(), sourceStackIndex_.stacksByID.keyEnd());
}

void BrowserStore::rebuildItemIDLookups()
{
    itemIDByRawRef_.clear();
    refByItemID_.clear();
    for (auto it = itemIDByRef_.cbegin(); it != itemIDByRef_.cend(); ++it) {
        itemIDByRawRef_.insert(it.key().rawValue, it.value());
        refByItemID_.insert(it.value(), it.key());
    }
}

void BrowserStore::rebuildSelectionCaches()
{
    const BrowserSelection& selection = snapshot_->selection();
    selectedRawRefsCache_.clear();
    for (const BrowserItemID& id : selection.itemIDs) {
        if (const auto ref = refByItemID_.constFind(id); ref != refByItemID_.constEnd())
            selectedRawRefsCache_.insert(ref->rawValue);
        else if (const auto file = representationRefs_.constFind(id); file != representationRefs_.constEnd())
            selectedRawRefsCache_.insert(file->rawValue);
    }
    selectionAnchorRawRefCache_.reset();
    if (selection.anchorID) {
        if (const auto ref = refByItemID_.constFind(*selection.anchorID); ref != refByItemID_.constEnd())
            selectionAnchorRawRefCache_ = ref->rawValue;
        else if (const auto file = representationRefs_.constFind(*selection.anchorID);
                 file != representationRefs_.constEnd())
            selectionAnchorRawRefCache_ = file->rawValue;
    }
    selectedSnapshotsCache_ = snapshot_->selectedSnapshots();
}

} // namespace vantrel
