#pragma once

namespace kestrum {

class XMPMeta;

// Lays the sidecar's XMP over the embedded document, in memory: every array
// the sidecar holds replaces the embedded array whole, its other properties
// replace or add values, properties only the embedded document holds stay.
// When the toolkit cannot merge, the fields of the payload model are
// carried over instead (the sidecar's values where it has them).
void mergeSidecarIntoEmbedded(XMPMeta& embedded, const XMPMeta& sidecar);

} // namespace kestrum
