#include "app/state/BinRoutingMetadata.h"

#include "Kestrum/sessionmodel/SessionCullable.h"

namespace vantrel {

bool hasLoadedMetadata(const kestrum::SessionCullable& item)
{
    if (!item.details)
        return false;
    return item.details->metadata.has_value() || item.detailsAreComplete;
}

std::optional<BinRoutingMetadata> BinRoutingMetadata::of(const kestrum::SessionCullable& item)
{
    if (!hasLoadedMetadata(item))
        return std::nullopt;
    BinRoutingMetadata values;
    if (const auto& metadata = item.details->metadata) {
        const auto& payload = metadata->payload;
        values.rating = payload.workflow.rating.value_or(0);
        values.colorLabel = payload.workflow.label.value_or(kestrum::ColorLabel::none);
        values.isFlagged = payload.vantrel.isFlagged.value_or(false);
        values.isFavorite = payload.vantrel.isFavorite.value_or(false);
    }
    return values;
}

} // namespace vantrel
