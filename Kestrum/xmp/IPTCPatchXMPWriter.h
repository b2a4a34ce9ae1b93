#pragma once

#include "Kestrum/xmp/IPTCCorePatch.h"
#include "Kestrum/xmp/IPTCExtensionPatch.h"

namespace kestrum {

class XMPMeta;

// The 27 IPTC Core fields of a patch, each to the property its reader reads:
// texts as they are, dc:subject, Iptc4xmpCore:Scene and SubjectCode as bags,
// dc:creator as a seq, xmpRights:Marked as a Boolean (true for copyrighted),
// photoshop:DateCreated as a UTC date-time, language alternatives and the
// creator's contact structure replaced whole.
void writeIPTCCore(XMPMeta& meta, const IPTCCorePatch& patch);

// The 41 IPTC Extension fields of a patch, each to the property its reader
// reads: text lists as bags, model ages as decimal texts, controlled values
// as their vocabulary URIs, structures and language alternatives replaced
// whole.
void writeIPTCExtension(XMPMeta& meta, const IPTCExtensionPatch& patch);

} // namespace kestrum
