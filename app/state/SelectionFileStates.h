#pragma once

#include "Kestrum/endpoint/MediaEndpointOperationFailure.h"
#include "Kestrum/model/XMPWritePolicy.h"
#include "Kestrum/query/SelectionFileMatchResult.h"
#include "Kestrum/renditions/ImageAssetPreference.h"

#include <stop_token>
#include <vector>

namespace kestrum {
class MediaSession;
}

namespace vantrel {

// What applying a selection file's states to a session did.
struct SelectionFileApplyResult {
    int matchedEntries = 0; // from the match
    int missingEntries = 0; // from the match
    int updatedItems = 0;   // items whose states were written
    // Items whose write failed; their states were not applied.
    std::vector<kestrum::MediaEndpointOperationFailure> failures;

    // True when every item that needed a write got it: only then may the
    // selection be reported as loaded.
    bool statesApplied() const { return failures.empty(); }

    friend bool operator==(const SelectionFileApplyResult&, const SelectionFileApplyResult&) = default;
};

// Brings the session's matched items to the states of their selection file
// entries. The items whose metadata is not loaded yet have their details
// read first, so every entry is compared with what the item holds; an item
// whose read fails is written every state its entry names. The writes go
// to the session as one metadata update run, which this waits for.
// Blocking: run it off the GUI thread. Throws CancellationError when
// stopped before the write is submitted.
SelectionFileApplyResult applySelectionFileStates(
    kestrum::MediaSession& session, const kestrum::SelectionFileMatchResult& match,
    const kestrum::XMPWritePolicy& writePolicy,
    kestrum::ImageAssetPreference assetPreference = kestrum::ImageAssetPreference::rawThenProcessed,
    std::stop_token stop = {});

} // namespace vantrel
