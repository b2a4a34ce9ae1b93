#pragma once

#include "Kestrum/model/MediaEndpointKind.h"
#include "Kestrum/query/DetailValue.h"

#include <QDateTime>

#include <optional>

namespace kestrum {

struct EXIFData;
struct SessionCullable;
struct XMPPayload;

// The views of an item that filter predicates read. A view is unavailable
// while the item's details are absent or incomplete; the pointers point
// into the item (or at a shared empty value) and live as long as it does.

// The item's XMP payload; an available null when the details carry no
// metadata.
DetailValue<const XMPPayload*> filterPayload(const SessionCullable& item);

// The EXIF data of the item's main file; an available record with every
// value absent when the details carry no EXIF.
DetailValue<const EXIFData*> filterEXIF(const SessionCullable& item);

// The capture date. For a Photos library item it is always available (the
// item's capture timestamp, which the library knows without details);
// otherwise it is the EXIF original date, else the digitized date, read
// from complete details.
DetailValue<std::optional<QDateTime>> filterCaptureDate(const SessionCullable& item,
                                                        std::optional<MediaEndpointKind> endpointKind);

} // namespace kestrum
