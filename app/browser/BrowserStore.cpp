#include "app/browser/BrowserStore.h"

namespace vantrel {

BrowserStore::BrowserStore(QObject* parent)
    : QObject(parent), snapshot_(std::make_shared<BrowserSnapshot>(0, BrowserSelection{}, std::vector<BrowserItemID>{},
                                                                   std::vector<kestrum::SessionCullable>{}))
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

void BrowserStore::publish(const std::vector<kestrum::SessionCullable>& items,
                           const std::optional<BrowserSelection>& selection)
{
    std::vector<BrowserItemID> ids;
    ids.reserve(items.size());
    for (const kestrum::SessionCullable& item : items) {
        auto found = itemIDByRef_.constFind(item.cullable.ref);
        if (found == itemIDByRef_.constEnd())
            found = itemIDByRef_.insert(item.cullable.ref, BrowserItemID{});
        ids.push_back(*found);
    }
    BrowserSelection next = selection.value_or(snapshot_->selection());
    const QSet<BrowserItemID> shown(ids.begin(), ids.end());
    next.itemIDs.intersect(shown);
    if (next.anchorID && !next.itemIDs.contains(*next.anchorID))
        next.anchorID.reset();
    setSnapshot(std::make_shared<BrowserSnapshot>(snapshot_->version() + 1, std::move(next), std::move(ids), items));
}

void BrowserStore::setSelection(const QSet<BrowserItemID>& itemIDs, const std::optional<BrowserItemID>& anchorID)
{
    BrowserSelection selection{itemIDs, anchorID};
    if (selection.anchorID)
        selection.itemIDs.insert(*selection.anchorID);
    if (selection == snapshot_->selection())
        return;
    setSnapshot(snapshot_->withSelection(std::move(selection)));
}

std::optional<BrowserItemID> BrowserStore::itemIDForRef(const kestrum::CullableRef& ref) const
{
    const auto found = itemIDByRef_.constFind(ref);
    if (found == itemIDByRef_.constEnd())
        return std::nullopt;
    return *found;
}

void BrowserStore::rebuildSelectionCaches()
{
    selectedSnapshotsCache_ = snapshot_->selectedSnapshots();
}

} // namespace vantrel
