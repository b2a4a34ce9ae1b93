#pragma once

#include "persistence/base/DatabaseConnection.h"

#include "Kestrum/overlay/MediaMetadataOverlayStore.h"

#include <functional>
#include <memory>

namespace vantrel::persistence {

// The overlays of items whose source can't store metadata, one row of
// media_metadata_overlays per item: the payload as JSON text with the time
// it was first stored and last replaced (UTC text). Keeps nothing in
// memory: every call reads or writes the database, each write in one
// transaction. `onSyncChange` is called after every committed write
// (setOverlay, seedOverlays, updateOverlay), from the calling thread; it
// must return quickly.
class MetadataOverlayStore : public kestrum::MediaMetadataOverlayStore {
public:
    explicit MetadataOverlayStore(std::shared_ptr<DatabaseConnection> database,
                                  std::function<void()> onSyncChange = {});

    std::optional<kestrum::XMPPayload> overlay(const kestrum::PersistentCullableKey& key) override;
    std::unordered_map<kestrum::PersistentCullableKey, kestrum::XMPPayload>
    overlays(const std::vector<kestrum::PersistentCullableKey>& keys) override;
    void setOverlay(const std::optional<kestrum::XMPPayload>& payload,
                    const kestrum::PersistentCullableKey& key) override;
    void seedOverlays(const std::unordered_map<kestrum::PersistentCullableKey, kestrum::XMPPayload>& payloads) override;
    // `change` runs inside the store's write transaction: it must not call
    // the store.
    kestrum::MetadataOverlayUpdateOutcome
    updateOverlay(const kestrum::PersistentCullableKey& key,
                  const std::function<std::optional<kestrum::XMPPayload>(const std::optional<kestrum::XMPPayload>&)>&
                      change) override;

    // The payload's JSON text as stored (invalid UTF-8 replaced).
    static QString encodePayload(const kestrum::XMPPayload& payload);

private:
    void notifySyncChange() const;

    std::shared_ptr<DatabaseConnection> database_;
    std::function<void()> onSyncChange_;
};

} // namespace vantrel::persistence
