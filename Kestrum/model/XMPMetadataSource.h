#pragma once

#include "Kestrum/model/MediaAssetRef.h"
#include "Kestrum/model/PersistentCullableKey.h"

#include <optional>
#include <unordered_map>

namespace kestrum {

// One place whose values went into an item's metadata. Values are built
// through the static functions named after the cases.
class XMPMetadataSource {
public:
    enum class Kind {
        embedded,          // an XMP packet inside the named asset (a file of the item, a library resource)
        sidecar,           // an XMP sidecar file, named by an asset reference of the same source
        persistentOverlay, // the overlay record the application keeps for the item, by its key
        native,            // values the source keeps itself, outside any XMP document
    };

    static XMPMetadataSource embedded(MediaAssetRef asset) { return XMPMetadataSource(Kind::embedded, std::move(asset)); }
    static XMPMetadataSource sidecar(MediaAssetRef asset) { return XMPMetadataSource(Kind::sidecar, std::move(asset)); }
    static XMPMetadataSource persistentOverlay(PersistentCullableKey key)
    {
        XMPMetadataSource source(Kind::persistentOverlay);
        source.overlayKey_ = std::move(key);
        return source;
    }
    static XMPMetadataSource native() { return XMPMetadataSource(Kind::native); }

    Kind kind() const { return kind_; }
    // The asset of an `embedded` or `sidecar` source; nothing otherwise.
    const std::optional<MediaAssetRef>& assetRef() const { return assetRef_; }
    // The overlay record's key of a `persistentOverlay` source; nothing otherwise.
    const std::optional<PersistentCullableKey>& overlayKey() const { return overlayKey_; }

    // The same source after the item's files got new references: an
    // `embedded` or `sidecar` asset found among the keys of `newRefs` is
    // replaced by its new reference; any other source, and an asset the map
    // does not name, stays as it is.
    XMPMetadataSource rewritingAssetRefs(const std::unordered_map<MediaAssetRef, MediaAssetRef>& newRefs) const;

    // Same case with equal payloads; an `embedded` and a `sidecar` source of
    // the same asset differ.
    friend bool operator==(const XMPMetadataSource&, const XMPMetadataSource&) = default;

private:
    explicit XMPMetadataSource(Kind kind, std::optional<MediaAssetRef> asset = std::nullopt)
        : kind_(kind), assetRef_(std::move(asset))
    {
    }

    Kind kind_;
    std::optional<MediaAssetRef> assetRef_;
    std::optional<PersistentCullableKey> overlayKey_;
};

} // namespace kestrum
