#pragma once

#include "Kestrum/xmp/VantrelMetadata.h"

namespace kestrum {

class XMPMeta;

// The application's own fields of a document. An xmpDM:pick of 1 or 0 says
// flagged or not flagged; any other pick, or none, leaves the flag to
// vantrel:Flagged. What the document lacks, or holds in another form, is
// absent.
VantrelMetadata readVantrelMetadata(const XMPMeta& meta);

} // namespace kestrum
