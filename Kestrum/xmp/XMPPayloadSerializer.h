#pragma once

#include "Kestrum/xmp/XMPPayload.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include <QString>

#include <optional>

namespace kestrum {

// The payload an item has once `patch` is written, without touching a file.
// A patch of culling fields only (XMPPayloadPatch::isCullingOnly: rating,
// label, flag, favourite, stack) is applied to a copy in memory. Any other
// patch is written, after the payload itself, into a fresh document, and
// the result is what the readers see there: values no writer stores (the
// software agent) come back absent, and present empty lists come back as
// the readers' form of a missing property. When no document can be made,
// the payload comes back unchanged.
XMPPayload applying(const XMPPayload& payload, const XMPPayloadPatch& patch);

// The payload, its IPTC parts normalized, as a serialized XMP packet (the
// toolkit's default layout); nothing when no document can be made or it
// does not serialize. The empty payload gives the packet of an empty
// document.
std::optional<QString> xmpPacketString(const XMPPayload& payload);

} // namespace kestrum
