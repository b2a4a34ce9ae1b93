#include "app/state/SelectionFileMetadataUpdates.h"

#include "app/state/BinRoutingMetadata.h"

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/xmp/XMPPayload.h"

namespace vantrel {

std::optional<kestrum::MetadataUpdate> makeSelectionFileMetadataUpdate(const kestrum::SessionCullable& item,
                                                                       const kestrum::SelectionFileMatchResult& match,
                                                                       const kestrum::XMPWritePolicy& writePolicy)
{
    const auto found = match.latestEntryByCullableRef.find(item.cullable.ref);
    if (found == match.latestEntryByCullableRef.end())
        return std::nullopt;
    const kestrum::SelectionFileEntry& entry = found->second;

    kestrum::XMPPayloadPatch patch;
    bool changes = false;

    if (!hasLoadedMetadata(item)) {
        // Unknown current states: write what the entry names.
        if (entry.rating) {
            patch.workflow.rating = kestrum::XMPPatchValue<std::int64_t>::set(*entry.rating);
            changes = true;
        }
        if (entry.colorLabel) {
            patch.workflow.label = kestrum::XMPPatchValue<kestrum::ColorLabel>::set(*entry.colorLabel);
            changes = true;
        }
        if (entry.isFlagged) {
            patch.vantrel.isFlagged = kestrum::XMPPatchValue<bool>::set(*entry.isFlagged);
            changes = true;
        }
        if (entry.isFavorite) {
            patch.vantrel.isFavorite = kestrum::XMPPatchValue<bool>::set(*entry.isFavorite);
            changes = true;
        }
    } else {
        static const kestrum::XMPPayload noMetadata;
        const kestrum::XMPPayload& current = item.details->metadata ? item.details->metadata->payload : noMetadata;
        if (entry.rating && *entry.rating != current.workflow.rating.value_or(0)) {
            patch.workflow.rating = kestrum::XMPPatchValue<std::int64_t>::set(*entry.rating);
            changes = true;
        }
        if (entry.colorLabel && *entry.colorLabel != current.workflow.label.value_or(kestrum::ColorLabel::none)) {
            patch.workflow.label = kestrum::XMPPatchValue<kestrum::ColorLabel>::set(*entry.colorLabel);
            changes = true;
        }
        if (entry.isFlagged && *entry.isFlagged != current.vantrel.isFlagged.value_or(false)) {
            patch.vantrel.isFlagged = kestrum::XMPPatchValue<bool>::set(*entry.isFlagged);
            changes = true;
        }
        if (entry.isFavorite && *entry.isFavorite != current.vantrel.isFavorite.value_or(false)) {
            patch.vantrel.isFavorite = kestrum::XMPPatchValue<bool>::set(*entry.isFavorite);
            changes = true;
        }
    }

    if (!changes)
        return std::nullopt;
    return kestrum::MetadataUpdate{item.cullable.ref, std::move(patch), writePolicy, std::nullopt};
}

std::vector<kestrum::MetadataUpdate>
makeSelectionFileMetadataUpdates(const std::vector<kestrum::SessionCullable>& items,
                                 const kestrum::SelectionFileMatchResult& match,
                                 const kestrum::XMPWritePolicy& writePolicy)
{
    std::vector<kestrum::MetadataUpdate> updates;
    for (const auto& item : items) {
        if (auto update = makeSelectionFileMetadataUpdate(item, match, writePolicy))
            updates.push_back(std::move(*update));
    }
    return updates;
}

} // namespace vantrel
