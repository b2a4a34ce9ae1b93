#pragma once

#include "Kestrum/metadata/IPTCExtension.h"

namespace kestrum {

class XMPMeta;

// The 41 IPTC Extension fields of a document (IPTC Extension, PLUS and XMP
// rights properties), with every structure inside them. Release statuses,
// the minor-model age and the digital source type are accepted as bare codes
// or behind their vocabulary URI; data mining only as its whole URI. What the
// document lacks, holds in another form or codes unknown is absent.
IPTCExtension readIPTCExtension(const XMPMeta& meta);

} // namespace kestrum
