#include "app/browser/BrowserStore.h"

namespace vantrel {

void BrowserStore::beginStructuralTransaction()
{
    if (structuralTransactionDepth_ <= 0) {
        bumpReconciliationGeneration();
        structuralTransactionRequiresReconciliation_ = true;
        hasCoalescedSessionUpdates_ = false;
    }
    ++structuralTransactionDepth_;
}

bool BrowserStore::closeStructuralTransactionLevel()
{
    if (structuralTransactionDepth_ <= 0)
        return false;
    --structuralTransactionDepth_;
    return true;
}

void BrowserStore::applyRenames(const QHash<kestrum::CullableRef, kestrum::CullableRef>& renames)
{
    if (renames.isEmpty())
        return;
    QHash<kestrum::CullableRef, BrowserItemID> renamedIDs;
    for (auto rename = renames.constBegin(); rename != renames.constEnd(); ++rename) {
        const auto found = itemIDByRef_.constFind(rename.key());
        if (found == itemIDByRef_.constEnd())
            continue;
        renamedIDs.insert(rename.value(), *found);
        itemIDByRef_.erase(found);
    }
    for (auto renamed = renamedIDs.constBegin(); renamed != renamedIDs.constEnd(); ++renamed)
        itemIDByRef_.insert(renamed.key(), renamed.value());
    ++itemIDGeneration_;
    for (auto file = representationRefs_.begin(); file != representationRefs_.end(); ++file)
        *file = renames.value(*file, *file);
    rebuildItemIDLookups();
    rebuildSelectionCaches(*snapshot_);
}

void BrowserStore::resetItemIDs()
{
    ++itemIDGeneration_;
    itemIDByRef_.clear();
    itemIDByRawRef_.clear();
    refByItemID_.clear();
    representationItemIDs_.clear();
    representationRefs_.clear();
    rebuildSelectionCaches(*snapshot_);
}

} // namespace vantrel
