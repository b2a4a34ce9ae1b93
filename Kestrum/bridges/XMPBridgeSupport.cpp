#include "Kestrum/bridges/XMPBridgeSupport.h"

namespace kestrum::xmpbridge {

bool isSidecarPath(std::string_view path)
{
    constexpr std::string_view suffix = ".xmp";
    if (path.size() < suffix.size())
        return false;
    const std::string_view tail = path.substr(path.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

std::string arrayItemPath(std::string_view arrayName, std::int32_t index)
{
    std::string path(arrayName);
    path += '[';
    path += std::to_string(index);
    path += ']';
    return path;
}

std::uint32_t arrayFormOptions(std::int32_t arrayKind)
{
    switch (arrayKind) {
    case 1:
        return XMP_PROP_VALUE_IS_ARRAY | XMP_PROP_ARRAY_IS_ORDERED;
    case 2:
        return XMP_PROP_VALUE_IS_ARRAY | XMP_PROP_ARRAY_IS_ORDERED | XMP_PROP_ARRAY_IS_ALT;
    case 3:
        return XMP_PROP_VALUE_IS_ARRAY | XMP_PROP_ARRAY_IS_ORDERED | XMP_PROP_ARRAY_IS_ALT | XMP_PROP_ARRAY_IS_ALTTEXT;
    default:
        return XMP_PROP_VALUE_IS_ARRAY;
    }
}

bool serializeDocument(XmpPtr document, std::string& packet)
{
    return serializeKeepingTranslations(document, packet, [](XmpPtr serialized, std::string& text) {
        ToolkitString buffer;
        if (!buffer.get()) {
            recordMessage("Failed to serialize XMP");
            return false;
        }
        // Options 0 and padding 0: packet wrapper, writeable, the toolkit's
        // default padding and layout.
        if (!xmp_serialize(serialized, buffer.get(), 0, 0)) {
            recordFailure("Failed to serialize XMP");
            return false;
        }
        text.assign(buffer.view());
        return true;
    });
}

} // namespace kestrum::xmpbridge
