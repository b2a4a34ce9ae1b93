#pragma once

#include "Kestrum/bridges/XMPBridge.h"
#include "Kestrum/bridges/XMPNamespaces.h"

#include <memory>
#include <optional>
#include <string>

namespace vantrel::test {

struct BridgeMetaDeleter {
    void operator()(kestrum::XMPBridgeMeta* meta) const { kestrum::xmpBridgeFreeMeta(meta); }
};
using BridgeMeta = std::unique_ptr<kestrum::XMPBridgeMeta, BridgeMetaDeleter>;

// Takes over a text returned by the bridge.
inline std::optional<std::string> takeText(char* text)
{
    if (!text)
        return std::nullopt;
    std::string result = text;
    kestrum::xmpBridgeFreeText(text);
    return result;
}

inline std::string lastBridgeMessage() { return takeText(kestrum::xmpBridgeLastErrorMessage()).value_or("<null>"); }

// An XMP packet (no wrapper) whose description holds `body`, with the usual
// prefixes declared.
inline std::string packetWith(const std::string& body)
{
    return std::string("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
                       "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                       "<rdf:Description rdf:about=\"\""
                       " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\""
                       " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
                       " xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\""
                       " xmlns:Iptc4xmpCore=\"http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/\""
                       " xmlns:Iptc4xmpExt=\"http://iptc.org/std/Iptc4xmpExt/2008-02-29/\">") +
           body + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

inline BridgeMeta parsePacket(const std::string& packet)
{
    return BridgeMeta(kestrum::xmpBridgeParseMeta(packet.data(), std::int64_t(packet.size())));
}

inline std::optional<std::string> propertyOf(kestrum::XMPBridgeMeta* meta, const char* ns, const char* name)
{
    return takeText(kestrum::xmpBridgeGetProperty(meta, ns, name));
}

// Leaves a known message in the calling thread's last error.
inline void recordKnownError()
{
    auto meta = BridgeMeta(kestrum::xmpBridgeCreateMeta());
    kestrum::xmpBridgeWriteFile(meta.get(), "");
}

} // namespace vantrel::test
