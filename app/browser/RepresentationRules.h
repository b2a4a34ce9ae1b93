#pragma once

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/model/MediaAsset.h"

#include <optional>
#include <vector>

namespace vantrel {

// The files an item is shown as, one cell each, when RAW and non-RAW files
// are shown apart: its RAW file, then its processed file; none when it has
// two files of either kind (or neither kind). The browser's projection and
// the grid cell's representation frame both follow this one rule.
std::vector<kestrum::MediaAsset> separateRepresentationAssets(const kestrum::Cullable& cullable);

// Where `asset` stands among the separately shown files of `cullable`.
struct RepresentationPosition {
    size_t index = 0;
    size_t count = 0;
    friend bool operator==(const RepresentationPosition&, const RepresentationPosition&) = default;
};

// The position of `asset` (matched by its endpoint and its raw reference)
// among two or more separately shown files; nothing when the item is not
// shown apart or the asset is not one of those files.
std::optional<RepresentationPosition> separateRepresentationPosition(const kestrum::Cullable& cullable,
                                                                     const kestrum::MediaAsset& asset);

} // namespace vantrel
