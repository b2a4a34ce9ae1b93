#include "Kestrum/bridges/XMPBridge.h"
#include "Kestrum/bridges/XMPNamespaces.h"

#include "tests/Kestrum/bridges/BridgeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrum;
using namespace vantrel::test;

namespace {

std::vector<std::string> items(XMPBridgeMeta* meta, const char* ns, const char* name)
{
    std::vector<std::string> values;
    for (std::int32_t i = 1, n = xmpBridgeCountArrayItems(meta, ns, name); i <= n; ++i)
        values.push_back(takeText(xmpBridgeGetArrayItem(meta, ns, name, i)).value_or("<missing>"));
    return values;
}

std::vector<std::string> languages(XMPBridgeMeta* meta, const char* ns, const char* name)
{
    std::vector<std::string> values;
    for (std::int32_t i = 1, n = xmpBridgeCountArrayItems(meta, ns, name); i <= n; ++i)
        values.push_back(
            takeText(xmpBridgeGetArrayItemQualifier(meta, ns, name, i, XMPNamespace::xml, "lang")).value_or("-"));
    return values;
}

const std::string threeKeywords =
    "<dc:subject><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li><rdf:li>c</rdf:li></rdf:Bag></dc:subject>";

} // namespace

TEST(XMPBridgeMerge, SourceArraysReplaceTargetArraysWhole)
{
    BridgeMeta target = parsePacket(packetWith(threeKeywords + "<photoshop:City>Oslo</photoshop:City>"));
    BridgeMeta source = parsePacket(packetWith("<dc:subject><rdf:Bag><rdf:li>one</rdf:li></rdf:Bag></dc:subject>"));
    ASSERT_TRUE(target && source);

    ASSERT_TRUE(xmpBridgeMergeMeta(target.get(), source.get()));
    EXPECT_EQ(items(target.get(), XMPNamespace::dc, "subject"), std::vector<std::string>{"one"});
    EXPECT_EQ(propertyOf(target.get(), XMPNamespace::photoshop, "City"), "Oslo");
}

TEST(XMPBridgeMerge, SimpleValuesReplaceStructuresMergeAndEmptyValuesAreSkipped)
{
    BridgeMeta target = parsePacket(packetWith(
        "<xmp:Rating>2</xmp:Rating><xmp:Label>Red</xmp:Label><photoshop:Headline>Old</photoshop:Headline>"
        "<Iptc4xmpCore:CreatorContactInfo rdf:parseType=\"Resource\">"
        "<Iptc4xmpCore:CiAdrCity>Oslo</Iptc4xmpCore:CiAdrCity><Iptc4xmpCore:CiAdrCtry>Norway</Iptc4xmpCore:CiAdrCtry>"
        "</Iptc4xmpCore:CreatorContactInfo>"));
    BridgeMeta source = parsePacket(
        packetWith("<xmp:Rating>5</xmp:Rating><xmp:Label></xmp:Label><photoshop:Credit>Ana</photoshop:Credit>"
                   "<Iptc4xmpCore:CreatorContactInfo rdf:parseType=\"Resource\">"
                   "<Iptc4xmpCore:CiAdrCity>Bergen</Iptc4xmpCore:CiAdrCity><Iptc4xmpCore:CiEmailWork>ana@example.org"
                   "</Iptc4xmpCore:CiEmailWork></Iptc4xmpCore:CreatorContactInfo>"));
    ASSERT_TRUE(target && source);
    ASSERT_TRUE(xmpBridgeSetBool(source.get(), XMPNamespace::vantrel, "Flagged", true));

    ASSERT_TRUE(xmpBridgeMergeMeta(target.get(), source.get()));
    struct Case {
        const char* ns;
        const char* name;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {XMPNamespace::xmp, "Rating", "5"},           // replaced
        {XMPNamespace::xmp, "Label", "Red"},          // an empty source value is skipped
        {XMPNamespace::photoshop, "Headline", "Old"}, // only in the target: kept
        {XMPNamespace::photoshop, "Credit", "Ana"},   // only in the source: added
        {XMPNamespace::vantrel, "Flagged", "True"},   // the private namespace too
        {XMPNamespace::iptcCore, "CreatorContactInfo/Iptc4xmpCore:CiAdrCity", "Bergen"},
        {XMPNamespace::iptcCore, "CreatorContactInfo/Iptc4xmpCore:CiAdrCtry", "Norway"},
        {XMPNamespace::iptcCore, "CreatorContactInfo/Iptc4xmpCore:CiEmailWork", "ana@example.org"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(propertyOf(target.get(), c.ns, c.name), c.value);
    }
}

TEST(XMPBridgeMerge, NestedArraysAndLanguageAlternativesComeOverWithTheirQualifiers)
{
    BridgeMeta target = parsePacket(
        packetWith("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Old</rdf:li><rdf:li xml:lang=\"en\">Old</rdf:li>"
                   "<rdf:li xml:lang=\"it\">Vecchio</rdf:li></rdf:Alt></dc:title>"
                   "<Iptc4xmpExt:LocationShown><rdf:Bag>"
                   "<rdf:li rdf:parseType=\"Resource\"><Iptc4xmpExt:City>Rome</Iptc4xmpExt:City></rdf:li>"
                   "<rdf:li rdf:parseType=\"Resource\"><Iptc4xmpExt:City>Milan</Iptc4xmpExt:City></rdf:li>"
                   "</rdf:Bag></Iptc4xmpExt:LocationShown>"));
    BridgeMeta source = parsePacket(packetWith(
        "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Harbour</rdf:li><rdf:li xml:lang=\"de\">Hafen</rdf:li>"
        "<rdf:li xml:lang=\"fr\">Port</rdf:li></rdf:Alt></dc:title>"
        "<Iptc4xmpExt:LocationShown><rdf:Bag><rdf:li rdf:parseType=\"Resource\">"
        "<Iptc4xmpExt:City>Bergen</Iptc4xmpExt:City><Iptc4xmpExt:Sublocation></Iptc4xmpExt:Sublocation>"
        "<Iptc4xmpExt:LocationId><rdf:Bag><rdf:li>id1</rdf:li><rdf:li></rdf:li><rdf:li>id2</rdf:li></rdf:Bag>"
        "</Iptc4xmpExt:LocationId>"
        "<Iptc4xmpExt:LocationName><rdf:Alt><rdf:li xml:lang=\"x-default\">Bryggen</rdf:li>"
        "<rdf:li xml:lang=\"nb\">Bryggen</rdf:li><rdf:li xml:lang=\"de\">Die Brücke</rdf:li></rdf:Alt>"
        "</Iptc4xmpExt:LocationName>"
        "</rdf:li></rdf:Bag></Iptc4xmpExt:LocationShown>"));
    ASSERT_TRUE(target && source);

    ASSERT_TRUE(xmpBridgeMergeMeta(target.get(), source.get()));
    EXPECT_EQ(items(target.get(), XMPNamespace::dc, "title"), (std::vector<std::string>{"Harbour", "Hafen", "Port"}));
    EXPECT_EQ(languages(target.get(), XMPNamespace::dc, "title"), (std::vector<std::string>{"x-default", "de", "fr"}));

    EXPECT_EQ(xmpBridgeCountArrayItems(target.get(), XMPNamespace::iptcExtension, "LocationShown"), 1);
    EXPECT_EQ(propertyOf(target.get(), XMPNamespace::iptcExtension, "LocationShown[1]/Iptc4xmpExt:City"), "Bergen");
    // Empty values are left out of what comes over.
    EXPECT_EQ(propertyOf(target.get(), XMPNamespace::iptcExtension, "LocationShown[1]/Iptc4xmpExt:Sublocation"),
              std::nullopt);
    EXPECT_EQ(items(target.get(), XMPNamespace::iptcExtension, "LocationShown[1]/Iptc4xmpExt:LocationId"),
              (std::vector<std::string>{"id1", "id2"}));
    EXPECT_EQ(languages(target.get(), XMPNamespace::iptcExtension, "LocationShown[1]/Iptc4xmpExt:LocationName"),
              (std::vector<std::string>{"x-default", "nb", "de"}));
    EXPECT_EQ(takeText(xmpBridgeGetLocalizedText(target.get(), XMPNamespace::iptcExtension,
                                                 "LocationShown[1]/Iptc4xmpExt:LocationName", "", "de")),
              "Die Brücke");

    // The merged document serializes and parses back.
    const auto packet = takeText(xmpBridgeSerializeMeta(target.get()));
    ASSERT_TRUE(packet);
    BridgeMeta reparsed = parsePacket(*packet);
    ASSERT_NE(reparsed, nullptr);
    EXPECT_EQ(items(reparsed.get(), XMPNamespace::dc, "title"), (std::vector<std::string>{"Harbour", "Hafen", "Port"}));
}

TEST(XMPBridgeMerge, ASingleTranslationComesOverAndSerializesWithItsOwnText)
{
    BridgeMeta target = parsePacket(packetWith("<photoshop:City>Oslo</photoshop:City>"));
    BridgeMeta source = parsePacket(
        packetWith("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Harbour</rdf:li><rdf:li xml:lang=\"de\">Hafen"
                   "</rdf:li></rdf:Alt></dc:title>"));
    ASSERT_TRUE(target && source);
    EXPECT_EQ(items(source.get(), XMPNamespace::dc, "title"), (std::vector<std::string>{"Harbour", "Hafen"}));

    ASSERT_TRUE(xmpBridgeMergeMeta(target.get(), source.get()));
    EXPECT_EQ(items(target.get(), XMPNamespace::dc, "title"), (std::vector<std::string>{"Harbour", "Hafen"}));
    const auto packet = takeText(xmpBridgeSerializeMeta(target.get()));
    ASSERT_TRUE(packet);
    EXPECT_NE(packet->find("<rdf:li xml:lang=\"de\">Hafen</rdf:li>"), std::string::npos) << *packet;
    // Serializing leaves the document as it was.
    EXPECT_EQ(items(target.get(), XMPNamespace::dc, "title"), (std::vector<std::string>{"Harbour", "Hafen"}));
    BridgeMeta reparsed = parsePacket(*packet);
    ASSERT_NE(reparsed, nullptr);
    EXPECT_EQ(items(reparsed.get(), XMPNamespace::dc, "title"), (std::vector<std::string>{"Harbour", "Hafen"}));
}

TEST(XMPBridgeMerge, RefusesMissingDocuments)
{
    BridgeMeta meta(xmpBridgeCreateMeta());
    EXPECT_FALSE(xmpBridgeMergeMeta(meta.get(), nullptr));
    EXPECT_FALSE(xmpBridgeMergeMeta(nullptr, meta.get()));
    // Merging an empty document changes nothing.
    BridgeMeta target = parsePacket(packetWith(threeKeywords));
    ASSERT_TRUE(xmpBridgeMergeMeta(target.get(), meta.get()));
    EXPECT_EQ(items(target.get(), XMPNamespace::dc, "subject"), (std::vector<std::string>{"a", "b", "c"}));
}
