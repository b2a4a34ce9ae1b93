#include "Kestrum/xmp/VantrelMetadataXMPReader.h"

#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/xmp/XMPValueReader.h"

namespace kestrum {

VantrelMetadata readVantrelMetadata(const XMPMeta& meta)
{
    using namespace XMPNamespace;
    const XMPValueReader read(meta);
    VantrelMetadata metadata;
    const std::optional<std::int64_t> pick = read.integer(dynamicMedia, "pick");
    if (pick == 1)
        metadata.isFlagged = true;
    else if (pick == 0)
        metadata.isFlagged = false;
    else
        metadata.isFlagged = read.boolean(vantrel, "Flagged");
    metadata.isFavorite = read.boolean(vantrel, "Favorite");
    metadata.stackId = read.text(vantrel, "StackId");
    metadata.stackPosition = read.integer(vantrel, "StackPosition");
    return metadata;
}

} // namespace kestrum
