#include "Kestrum/session/MediaSession.h"

#include "Kestrum/xmp/XMPPayloadSerializer.h"

namespace kestrum {

std::vector<SessionCullable> MediaSession::currentCullables() const
{
    std::vector<SessionCullable> items;
    items.reserve(loadedCullables_.size());
    for (const auto& item : loadedCullables_)
        items.push_back(applyPendingMutations(item));
    return items;
}

SessionCullable MediaSession::applyPendingMutations(const SessionCullable& item) const
{
    const auto pending = pendingMetadataMutations_.find(item.cullable.ref);
    if (pending == pendingMetadataMutations_.end())
        return item;
    const CullableRef& ref = item.cullable.ref;
    const CullableMetadata* metadata = item.details && item.details->metadata ? &*item.details->metadata : nullptr;

    CullableMetadata newMetadata;
    newMetadata.ref = ref;
    newMetadata.payload = applying(metadata ? metadata->payload : XMPPayload{}, pending->second.patch);
    if (metadata)
        newMetadata.layers = metadata->layers;

    CullableDetails newDetails;
    newDetails.ref = ref;
    newDetails.metadata = std::move(newMetadata);
    if (item.details) {
        newDetails.exif = item.details->exif;
        newDetails.rawEXIF = item.details->rawEXIF;
        newDetails.video = item.details->video;
    }
    return SessionCullable(item.cullable, std::move(newDetails), item.detailsAreComplete);
}

MediaSession::PendingGenerations
MediaSession::applyOptimisticMetadataUpdates(const std::vector<MetadataUpdate>& updates,
                                             const std::unordered_set<CullableRef>& loadedRefs)
{
    std::vector<const MetadataUpdate*> takingPart;
    std::unordered_set<CullableRef> refs;
    for (const auto& update : updates) {
        if (!loadedRefs.contains(update.ref) || update.patch.isEmpty())
            continue;
        takingPart.push_back(&update);
        refs.insert(update.ref);
    }
    const auto baseline = statisticsBaseline(refs);

    PendingGenerations generations;
    for (const MetadataUpdate* update : takingPart) {
        const auto index = loadedIndex(update->ref);
        if (!index)
            continue;
        const SessionCullable& loaded = loadedCullables_[*index];
        const XMPPayload raw =
            loaded.details && loaded.details->metadata ? loaded.details->metadata->payload : XMPPayload{};
        const SessionCullable current = applyPendingMutations(loaded);
        const XMPPayload currentPayload =
            current.details && current.details->metadata ? current.details->metadata->payload : XMPPayload{};
        const XMPPayload target = applying(currentPayload, update->patch);
        const std::int64_t generation = ++nextMetadataMutationGeneration_;
        pendingMetadataMutations_[update->ref] =
            PendingMetadataMutation{generation, XMPPayloadPatch::difference(raw, target, true)};
        generations[update->ref] = generation;
    }
    if (!generations.empty()) {
        ++revision_;
        updateStatistics(baseline);
    }
    return generations;
}

void MediaSession::settlePendingMutations(const std::vector<CullableRef>& refs, const PendingGenerations& generations,
                                          bool updateStatistics)
{
    std::vector<CullableRef> selected;
    std::unordered_set<CullableRef> selectedSet;
    for (const auto& ref : refs) {
        const auto given = generations.find(ref);
        const auto pending = pendingMetadataMutations_.find(ref);
        if (given == generations.end() || pending == pendingMetadataMutations_.end() ||
            pending->second.generation != given->second || selectedSet.contains(ref))
            continue;
        selected.push_back(ref);
        selectedSet.insert(ref);
    }
    if (selected.empty())
        return;
    std::optional<MediaStatisticsBaseline> baseline;
    if (updateStatistics)
        baseline = statisticsBaseline(selectedSet);
    for (const auto& ref : selected)
        pendingMetadataMutations_.erase(ref);
    ++revision_;
    if (updateStatistics)
        this->updateStatistics(baseline);
}

} // namespace kestrum
