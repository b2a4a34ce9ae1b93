#pragma once

#include "Kestrum/metadata/XMPWorkflow.h"

namespace kestrum {

class XMPMeta;

// The workflow fields of a document: the rating (a rejecting xmpDM:pick of -1
// wins over xmp:Rating), the colour label, the creator tool, the software
// agent of the last xmpMM:History event and the three XMP basic dates.
// What the document lacks, or holds in another form, is absent.
XMPWorkflow readXMPWorkflow(const XMPMeta& meta);

} // namespace kestrum
