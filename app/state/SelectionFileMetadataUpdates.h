#pragma once

#include "Kestrum/endpoint/MetadataUpdate.h"
#include "Kestrum/query/SelectionFileMatchResult.h"

#include <optional>
#include <vector>

namespace kestrum {
struct SessionCullable;
}

namespace vantrel {

// The metadata write that brings one item to the states of its selection
// file entry (the match result's last entry for the item's ref): the
// workflow rating and label and the application's flag and favourite, each
// only when the entry names it, with every other patch field unchanged and
// no known asset refs. Nothing when the item has no entry or already holds
// every state the entry names.
//
// For an item whose metadata is loaded, a field is set only where it
// differs: a missing rating counts as 0 (an entry rated 0 changes nothing),
// a missing label as none, a missing flag or favourite as false.
//
// An item whose metadata is not loaded is never compared against: every
// state the entry names is written as it is, 0, none and false included,
// so the item holds the entry's states whatever it held before. Callers
// that can read the details first (applySelectionFileStates) do so.
std::optional<kestrum::MetadataUpdate> makeSelectionFileMetadataUpdate(const kestrum::SessionCullable& item,
                                                                       const kestrum::SelectionFileMatchResult& match,
                                                                       const kestrum::XMPWritePolicy& writePolicy);

// The updates of the items that need one, in the order of the items.
std::vector<kestrum::MetadataUpdate>
makeSelectionFileMetadataUpdates(const std::vector<kestrum::SessionCullable>& items,
                                 const kestrum::SelectionFileMatchResult& match,
                                 const kestrum::XMPWritePolicy& writePolicy);

} // namespace vantrel
