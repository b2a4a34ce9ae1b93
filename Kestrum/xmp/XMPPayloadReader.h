#pragma once

#include "Kestrum/xmp/XMPPayload.h"

namespace kestrum {

class XMPMeta;

// The payload of a document: its IPTC Core, IPTC Extension, workflow,
// application and crop parts, each read on its own. Never fails: a missing
// namespace or property, a value of another form or one that does not
// convert leaves that field absent, and an empty document reads as the
// empty payload.
XMPPayload readXMPPayload(const XMPMeta& meta);

} // namespace kestrum
