#pragma once

#include "Kestrum/metadata/ContactInfo.h"
#include "Kestrum/metadata/IPTCCore.h"

#include <optional>

namespace kestrum {

class XMPMeta;

// The IPTC Core fields of a document (Dublin Core, Photoshop, IPTC Core and
// XMP rights properties). What the document lacks, or holds in another form,
// is absent; nothing is reported.
IPTCCore readIPTCCore(const XMPMeta& meta);

// Iptc4xmpCore:CreatorContactInfo: the fields found, an empty text counting
// as found; nothing when none of the eight exists.
std::optional<ContactInfo> readCreatorContactInfo(const XMPMeta& meta);

} // namespace kestrum
