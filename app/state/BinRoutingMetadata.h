#pragma once

#include "Kestrum/model/ColorLabel.h"

#include <cstdint>
#include <optional>

namespace kestrum {
struct SessionCullable;
}

namespace vantrel {

// The four values of an item's metadata that bin routing compares with a
// bin's condition.
struct BinRoutingMetadata {
    std::int64_t rating = 0; // 0 when the item has none
    kestrum::ColorLabel colorLabel = kestrum::ColorLabel::none;
    bool isFlagged = false;
    bool isFavorite = false;

    // The values of a loaded item: its payload's workflow rating and label
    // and the application's flag and favourite, each with the default above
    // when the payload does not say. An item counts as loaded when its
    // details hold metadata, or when its details are complete (the source
    // read everything and found no metadata). Nothing for any other item:
    // its metadata is not known yet, and routing must not take it for
    // unrated, unlabelled, unflagged and no favourite.
    static std::optional<BinRoutingMetadata> of(const kestrum::SessionCullable& item);

    friend bool operator==(const BinRoutingMetadata&, const BinRoutingMetadata&) = default;
};

// Whether the item's metadata is known: its details hold metadata, or they
// are complete and found none.
bool hasLoadedMetadata(const kestrum::SessionCullable& item);

} // namespace vantrel
