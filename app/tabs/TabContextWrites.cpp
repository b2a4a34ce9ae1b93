#include "app/tabs/TabContext.h"

#include "Kestrum/sessionmodel/MediaSessionUpdate.h"
#include "app/browser/BrowserStore.h"

namespace vantrel {

QUuid TabContext::beginBulkMetadataWrite(const QSet<kestrum::CullableRef>& refs)
{
    const QUuid writeID = QUuid::createUuid();
    bulkMetadataWriteRefsByID_.insert(writeID, refs);
    emit bulkMetadataWriteRefsByIDChanged();
    setIsWritingBulkMetadata(true);
    return writeID;
}

bool TabContext::endBulkMetadataWrite(const QUuid& writeID)
{
    const bool known = bulkMetadataWriteRefsByID_.remove(writeID) > 0;
    emit bulkMetadataWriteRefsByIDChanged();
    if (!known)
        return false;
    setIsWritingBulkMetadata(!bulkMetadataWriteRefsByID_.isEmpty());
    if (!bulkMetadataWriteRefsByID_.isEmpty() || !hadCoalescedBulkMetadataSessionUpdate_)
        return false;
    setHadCoalescedBulkMetadataSessionUpdate(false);
    return true;
}

bool TabContext::coalesceBulkMetadataSessionUpdate(const kestrum::MediaSessionUpdate& update)
{
    if (!isWritingBulkMetadata_)
        return false;
    if (update.source.kind() != kestrum::MediaSessionUpdateSource::Kind::endpointSignals)
        return false;
    const auto& signalList = update.source.endpointSignalList();
    if (signalList.empty())
        return false;
    for (const kestrum::MediaEndpointChangeSignal& signal : signalList) {
        if (signal.kind() != kestrum::MediaEndpointChangeSignal::Kind::attributedToMutation)
            return false;
    }
    if (!update.cullables.inserted.empty() || !update.cullables.removed.empty() || update.cullables.orderChanged ||
        !update.renditionsInvalidated.empty() || update.containersMayHaveChanged)
        return false;

    QSet<kestrum::CullableRef> changed;
    for (const kestrum::SessionCullable& item : update.cullables.updated)
        changed.insert(item.cullable.ref);
    for (const kestrum::CullableRef& ref : update.detailsInvalidated)
        changed.insert(ref);
    if (changed.isEmpty())
        return false;
    QSet<kestrum::CullableRef> written;
    for (const QSet<kestrum::CullableRef>& refs : bulkMetadataWriteRefsByID_)
        written.unite(refs);
    if (!written.contains(changed))
        return false;
    setHadCoalescedBulkMetadataSessionUpdate(true);
    return true;
}

void TabContext::recordCompletedCullingWrites(const std::vector<kestrum::CullableRef>& refs, bool requiresProjection,
                                              const std::shared_ptr<kestrum::MediaSession>& session)
{
    if (!session || session != mediaSession_ || refs.empty())
        return;
    for (const kestrum::CullableRef& ref : refs)
        completedCullingWriteRefs_.insert(ref);
    emit completedCullingWriteRefsChanged();
    setCompletedCullingWritesRequireProjection(completedCullingWritesRequireProjection_ || requiresProjection);
    scheduleCullingReconciliation(session);
}

TabContext::StructuralTransactionEnd TabContext::endStructuralTransaction(bool discard)
{
    if (!browserStore_->closeStructuralTransactionLevel())
        return {};
    if (discard)
        browserStore_->setStructuralTransactionRequiresReconciliation(false);
    if (browserStore_->structuralTransactionDepth() > 0)
        return {};
    const StructuralTransactionEnd end{browserStore_->structuralTransactionRequiresReconciliation(),
                                       browserStore_->hasCoalescedSessionUpdates()};
    browserStore_->setStructuralTransactionRequiresReconciliation(false);
    browserStore_->setHasCoalescedSessionUpdates(false);
    return end;
}

void TabContext::movePendingBinAssignment(const kestrum::CullableRef& oldRef, const kestrum::CullableRef& newRef)
{
    const auto found = pendingBinAssignments_.constFind(oldRef);
    if (found == pendingBinAssignments_.constEnd())
        return;
    const PendingBinAssignment assignment = *found;
    pendingBinAssignments_.erase(found);
    emit pendingBinAssignmentsChanged();
    pendingBinAssignments_.insert(newRef, assignment);
    emit pendingBinAssignmentsChanged();
    incrementPendingBinAssignmentVersion();
}

void TabContext::recordItemOperationFailures(const QHash<QString, QString>& messagesByRawRef)
{
    if (messagesByRawRef.isEmpty())
        return;
    QHash<QString, QString> messages = itemOperationFailureMessages_;
    for (auto entry = messagesByRawRef.constBegin(); entry != messagesByRawRef.constEnd(); ++entry)
        messages.insert(entry.key(), entry.value());
    setItemOperationFailureMessages(std::move(messages));
}

void TabContext::invalidateVisualSimilarity()
{
    incrementVisualSimilaritySourceRevision();
    setCachedVisualSimilarityInputID(std::nullopt);
    setCachedVisualSimilarityResult(std::nullopt);
}

} // namespace vantrel
