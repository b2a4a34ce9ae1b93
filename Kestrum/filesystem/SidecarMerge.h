#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace kestrum {

class XMPMeta;

// Lays the sidecar's XMP over the embedded document, in memory: every array
// the sidecar holds replaces the embedded array whole, its other properties
// replace or add values, properties only the embedded document holds stay.
// When the toolkit cannot merge, the fields of the payload model are
// carried over instead (the sidecar's values where it has them).
void mergeSidecarIntoEmbedded(XMPMeta& embedded, const XMPMeta& sidecar);

// The XMP an item's details are read from.
struct ItemXMPDocuments {
    std::shared_ptr<XMPMeta> final;   // the merged, embedded or sidecar document; none without either
    std::shared_ptr<XMPMeta> sidecar; // the sidecar's own document; none without a sidecar
};

// Reads the sidecar at `sidecarPath` when there is one and lays it over
// `embedded` (changed in memory). Throws MediaEndpointReadError::unreadable
// when the sidecar cannot be read, or when there is no sidecar and
// `imageUnreadable` (the item has image files and none of them opened).
ItemXMPDocuments readItemXMPDocuments(std::shared_ptr<XMPMeta> embedded, const std::optional<QString>& sidecarPath,
                                      bool imageUnreadable);

} // namespace kestrum
