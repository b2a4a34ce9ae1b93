#pragma once

#include "Kestrum/model/PersistentCullableKey.h"
#include "Kestrum/xmp/XMPPayload.h"

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kestrum {

// What a read-modify-write of one overlay did.
struct MetadataOverlayUpdateOutcome {
    // The payload now stored; absent when the change removed the overlay.
    std::optional<XMPPayload> stored;
    // The row held text that is not a payload; the change was given no
    // payload and its result replaced that text.
    bool replacedUnreadableOverlay = false;
};

// Where the application keeps the metadata of items whose source can't
// store it (the photo library, connected cameras): one XMP payload per
// item, addressed by the item's lasting key. Calls block until done, may
// run on any thread and are serialised by the store; every member may throw
// a kestrum::Error (database, encoding or decoding).
class MediaMetadataOverlayStore {
public:
    virtual ~MediaMetadataOverlayStore() = default;

    // The stored payload, or nothing when the item has no overlay. Throws
    // when the stored text does not decode.
    virtual std::optional<XMPPayload> overlay(const PersistentCullableKey& key) = 0;

    // The readable overlays of the given items; items without one, or whose
    // stored text does not decode, are left out.
    virtual std::unordered_map<PersistentCullableKey, XMPPayload>
    overlays(const std::vector<PersistentCullableKey>& keys) = 0;

    // Stores the payload (creation date kept on replace), or removes the
    // overlay when there is none.
    virtual void setOverlay(const std::optional<XMPPayload>& payload, const PersistentCullableKey& key) = 0;

    // Stores each payload where the item has no readable overlay yet; an
    // overlay that reads is never replaced.
    virtual void seedOverlays(const std::unordered_map<PersistentCullableKey, XMPPayload>& payloads) = 0;

    // Reads the item's overlay, hands it to `change` and stores what it
    // returns (nothing removes the overlay), as one operation: no other call
    // of the store comes between the read and the write, so two quick edits
    // of one item never lose either. Stored text that is not a payload is
    // handed over as nothing and reported in the outcome.
    virtual MetadataOverlayUpdateOutcome
    updateOverlay(const PersistentCullableKey& key,
                  const std::function<std::optional<XMPPayload>(const std::optional<XMPPayload>&)>& change) = 0;
};

} // namespace kestrum
