#include "Kestrum/bridges/XMPBridge.h"
#include "Kestrum/bridges/XMPNamespaces.h"

#include "tests/Kestrum/bridges/BridgeTestSupport.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace vantrel::test;

TEST(XMPBridgeProperties, TypedValuesConvertOrLeaveTheOutputAlone)
{
    BridgeMeta meta(xmpBridgeCreateMeta());
    ASSERT_TRUE(xmpBridgeSetBool(meta.get(), XMPNamespace::vantrel, "Flagged", true));
    ASSERT_TRUE(xmpBridgeSetInt(meta.get(), XMPNamespace::xmp, "Rating", -1));
    ASSERT_TRUE(xmpBridgeSetDouble(meta.get(), XMPNamespace::exif, "ExposureBias", 1.5));
    ASSERT_TRUE(xmpBridgeSetProperty(meta.get(), XMPNamespace::xmp, "Label", "Red"));
    ASSERT_TRUE(xmpBridgeSetProperty(meta.get(), XMPNamespace::xmp, "Nickname", ""));

    EXPECT_EQ(propertyOf(meta.get(), XMPNamespace::vantrel, "Flagged"), "True");
    EXPECT_EQ(propertyOf(meta.get(), XMPNamespace::xmp, "Rating"), "-1");
    EXPECT_EQ(propertyOf(meta.get(), XMPNamespace::xmp, "Nickname"), ""); // empty, not absent
    EXPECT_EQ(propertyOf(meta.get(), XMPNamespace::xmp, "Missing"), std::nullopt);

    bool flag = false;
    std::int64_t number = 0;
    double real = 0;
    EXPECT_TRUE(xmpBridgeGetBool(meta.get(), XMPNamespace::vantrel, "Flagged", &flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(xmpBridgeGetInt(meta.get(), XMPNamespace::xmp, "Rating", &number));
    EXPECT_EQ(number, -1);
    EXPECT_TRUE(xmpBridgeGetDouble(meta.get(), XMPNamespace::exif, "ExposureBias", &real));
    EXPECT_DOUBLE_EQ(real, 1.5);

    // Values that do not convert, and missing ones, leave the output alone.
    number = 42;
    EXPECT_FALSE(xmpBridgeGetInt(meta.get(), XMPNamespace::xmp, "Label", &number));
    EXPECT_FALSE(xmpBridgeGetInt(meta.get(), XMPNamespace::xmp, "Missing", &number));
    EXPECT_EQ(number, 42);
    flag = true;
    EXPECT_FALSE(xmpBridgeGetBool(meta.get(), XMPNamespace::xmp, "Label", &flag));
    EXPECT_TRUE(flag);

    // Deleting works on missing properties too.
    EXPECT_TRUE(xmpBridgeDeleteProperty(meta.get(), XMPNamespace::xmp, "Label"));
    EXPECT_TRUE(xmpBridgeDeleteProperty(meta.get(), XMPNamespace::xmp, "Label"));
    EXPECT_EQ(propertyOf(meta.get(), XMPNamespace::xmp, "Label"), std::nullopt);

    EXPECT_FALSE(xmpBridgeSetProperty(nullptr, XMPNamespace::xmp, "Label", "x"));
    EXPECT_FALSE(xmpBridgeSetProperty(meta.get(), nullptr, "Label", "x"));
    EXPECT_FALSE(xmpBridgeSetProperty(meta.get(), XMPNamespace::xmp, "Label", nullptr));
}

TEST(XMPBridgeDates, ReadsTheDatePartsTheTextHolds)
{
    struct Case {
        const char* text;
        XMPBridgeDateTime date;
        const char* rendering;
    };
    const Case cases[] = {
        {"2024-05-01", {2024, 5, 1, 0, 0, 0, 0, 0, 0, 0, true, false, false}, "2024-05-01"},
        {"2024-05", {2024, 5, 0, 0, 0, 0, 0, 0, 0, 0, true, false, false}, "2024-05"},
        {"2024-05-01T10:00", {2024, 5, 1, 10, 0, 0, 0, 0, 0, 0, true, true, false}, "2024-05-01T10:00"},
        {"2024-05-01T10:00:00", {2024, 5, 1, 10, 0, 0, 0, 0, 0, 0, true, true, false}, "2024-05-01T10:00"},
        {"2024-05-01T10:00:00Z", {2024, 5, 1, 10, 0, 0, 0, 0, 0, 0, true, true, true}, "2024-05-01T10:00Z"},
        {"2024-05-01T10:00:05+02:00", {2024, 5, 1, 10, 0, 5, 0, 1, 2, 0, true, true, true},
         "2024-05-01T10:00:05+02:00"},
        {"2024-05-01T10:00:05.120-07:30", {2024, 5, 1, 10, 0, 5, 120000000, -1, 7, 30, true, true, true},
         "2024-05-01T10:00:05.12-07:30"},
    };
    BridgeMeta meta(xmpBridgeCreateMeta());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(xmpBridgeSetProperty(meta.get(), XMPNamespace::xmp, "CreateDate", c.text));
        XMPBridgeDateTime date;
        ASSERT_TRUE(xmpBridgeGetDate(meta.get(), XMPNamespace::xmp, "CreateDate", &date));
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(takeText(xmpBridgeGetDateText(meta.get(), XMPNamespace::xmp, "CreateDate")), c.rendering);

        // Setting the text as a date stores the same rendering.
        ASSERT_TRUE(xmpBridgeSetDate(meta.get(), XMPNamespace::xmp, "ModifyDate", c.text));
        EXPECT_EQ(propertyOf(meta.get(), XMPNamespace::xmp, "ModifyDate"), c.rendering);
    }
}

TEST(XMPBridgeDates, TextThatIsNoDateChangesNothing)
{
    BridgeMeta meta(xmpBridgeCreateMeta());
    ASSERT_TRUE(xmpBridgeSetDate(meta.get(), XMPNamespace::xmp, "ModifyDate", "2024-05-01T10:00Z"));
    for (const char* text : {"yesterday", "", "2024-05-01 10:00", "01.05.2024"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(xmpBridgeSetDate(meta.get(), XMPNamespace::xmp, "ModifyDate", text));
        EXPECT_EQ(propertyOf(meta.get(), XMPNamespace::xmp, "ModifyDate"), "2024-05-01T10:00Z");
    }
    ASSERT_TRUE(xmpBridgeSetProperty(meta.get(), XMPNamespace::xmp, "Label", "Red"));
    XMPBridgeDateTime untouched{1, 2, 3};
    EXPECT_FALSE(xmpBridgeGetDate(meta.get(), XMPNamespace::xmp, "Label", &untouched));
    EXPECT_EQ(untouched, (XMPBridgeDateTime{1, 2, 3}));
    EXPECT_EQ(xmpBridgeGetDateText(meta.get(), XMPNamespace::xmp, "Label"), nullptr);
    EXPECT_EQ(xmpBridgeGetDateText(meta.get(), XMPNamespace::xmp, "Missing"), nullptr);
}

TEST(XMPBridgeArrays, CountsAndReadsItems)
{
    BridgeMeta meta = parsePacket(packetWith(
        "<xmp:Label>Red</xmp:Label>"
        "<dc:subject><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li><rdf:li>c</rdf:li></rdf:Bag></dc:subject>"
        "<Iptc4xmpExt:LocationShown><rdf:Bag><rdf:li rdf:parseType=\"Resource\">"
        "<Iptc4xmpExt:LocationId><rdf:Bag><rdf:li>id1</rdf:li><rdf:li>id2</rdf:li></rdf:Bag></Iptc4xmpExt:LocationId>"
        "</rdf:li></rdf:Bag></Iptc4xmpExt:LocationShown>"));
    ASSERT_NE(meta, nullptr);

    struct Case {
        const char* ns;
        const char* name;
        std::int32_t count;
    };
    const Case cases[] = {
        {XMPNamespace::dc, "subject", 3},
        {XMPNamespace::iptcExtension, "LocationShown", 1},
        {XMPNamespace::iptcExtension, "LocationShown[1]/Iptc4xmpExt:LocationId", 2},
        {XMPNamespace::dc, "missing", 0},
        {XMPNamespace::xmp, "Label", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xmpBridgeCountArrayItems(meta.get(), c.ns, c.name), c.count);
    }
    EXPECT_EQ(takeText(xmpBridgeGetArrayItem(meta.get(), XMPNamespace::dc, "subject", 3)), "c");
    EXPECT_EQ(takeText(xmpBridgeGetArrayItem(meta.get(), XMPNamespace::iptcExtension,
                                             "LocationShown[1]/Iptc4xmpExt:LocationId", 2)),
              "id2");

    // Index 0 and a missing item give null without recording anything.
    recordKnownError();
    const std::string before = lastBridgeMessage();
    EXPECT_EQ(xmpBridgeGetArrayItem(meta.get(), XMPNamespace::dc, "subject", 0), nullptr);
    EXPECT_EQ(xmpBridgeGetArrayItem(meta.get(), XMPNamespace::dc, "subject", 4), nullptr);
    EXPECT_EQ(xmpBridgeGetArrayItemQualifier(meta.get(), XMPNamespace::dc, "subject", 1, XMPNamespace::xml, "lang"),
              nullptr);
    EXPECT_EQ(lastBridgeMessage(), before);

    // Indexing a simple property is a toolkit failure, and is recorded.
    EXPECT_EQ(xmpBridgeGetArrayItem(meta.get(), XMPNamespace::xmp, "Label", 1), nullptr);
    EXPECT_NE(xmpBridgeLastErrorCode(), 0);
    EXPECT_EQ(lastBridgeMessage(), "XMP error");
}

TEST(XMPBridgeArrays, AppendingCreatesTheArrayInTheKindsForm)
{
    struct Case {
        std::int32_t kind;
        const char* container;
    };
    const Case cases[] = {{0, "<rdf:Bag>"}, {1, "<rdf:Seq>"}, {2, "<rdf:Alt>"}, {7, "<rdf:Bag>"}, {-1, "<rdf:Bag>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        BridgeMeta meta(xmpBridgeCreateMeta());
        ASSERT_TRUE(xmpBridgeAppendArrayItem(meta.get(), XMPNamespace::dc, "subject", "one", c.kind));
        ASSERT_TRUE(xmpBridgeAppendArrayItem(meta.get(), XMPNamespace::dc, "subject", "two", c.kind));
        const auto packet = takeText(xmpBridgeSerializeMeta(meta.get()));
        ASSERT_TRUE(packet);
        EXPECT_NE(packet->find(c.container), std::string::npos) << *packet;
        EXPECT_EQ(xmpBridgeCountArrayItems(meta.get(), XMPNamespace::dc, "subject"), 2);
    }

    // Appending to a simple property fails and says so.
    BridgeMeta meta(xmpBridgeCreateMeta());
    ASSERT_TRUE(xmpBridgeSetProperty(meta.get(), XMPNamespace::xmp, "Label", "Red"));
    EXPECT_FALSE(xmpBridgeAppendArrayItem(meta.get(), XMPNamespace::xmp, "Label", "x", 0));
    EXPECT_EQ(lastBridgeMessage(), "XMP error");
}

TEST(XMPBridgeArrays, StructureItemsAreFilledThroughPaths)
{
    BridgeMeta meta(xmpBridgeCreateMeta());
    ASSERT_TRUE(xmpBridgeAppendStructItem(meta.get(), XMPNamespace::iptcExtension, "LocationCreated", 0));
    ASSERT_TRUE(xmpBridgeAppendStructItem(meta.get(), XMPNamespace::iptcExtension, "LocationCreated", 0));
    ASSERT_TRUE(xmpBridgeSetProperty(meta.get(), XMPNamespace::iptcExtension, "LocationCreated[2]/Iptc4xmpExt:City",
                                     "Bergen"));
    EXPECT_EQ(xmpBridgeCountArrayItems(meta.get(), XMPNamespace::iptcExtension, "LocationCreated"), 2);
    EXPECT_EQ(propertyOf(meta.get(), XMPNamespace::iptcExtension, "LocationCreated[2]/Iptc4xmpExt:City"), "Bergen");
    EXPECT_EQ(propertyOf(meta.get(), XMPNamespace::iptcExtension, "LocationCreated[1]"), ""); // a structure's value
}

TEST(XMPBridgeLanguageAlternatives, AppendedItemsKeepOrderAndLanguages)
{
    BridgeMeta meta(xmpBridgeCreateMeta());
    for (auto [language, value] : {std::pair{"x-default", "Harbour"}, {"de", "Hafen"}, {"fr", "Port"}})
        ASSERT_TRUE(xmpBridgeAppendLocalizedTextItem(meta.get(), XMPNamespace::dc, "title", language, value));

    const char* languages[] = {"x-default", "de", "fr"};
    const char* values[] = {"Harbour", "Hafen", "Port"};
    ASSERT_EQ(xmpBridgeCountArrayItems(meta.get(), XMPNamespace::dc, "title"), 3);
    for (std::int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(takeText(xmpBridgeGetArrayItem(meta.get(), XMPNamespace::dc, "title", i + 1)), values[i]);
        EXPECT_EQ(takeText(xmpBridgeGetArrayItemQualifier(meta.get(), XMPNamespace::dc, "title", i + 1,
                                                          XMPNamespace::xml, "lang")),
                  languages[i]);
    }
    EXPECT_EQ(takeText(xmpBridgeGetLocalizedText(meta.get(), XMPNamespace::dc, "title", "de", "de-CH")), "Hafen");
    EXPECT_EQ(takeText(xmpBridgeGetLocalizedText(meta.get(), XMPNamespace::dc, "title", "", "x-default")), "Harbour");

    ASSERT_TRUE(xmpBridgeSetLocalizedText(meta.get(), XMPNamespace::dc, "title", "", "fr", "Le port"));
    EXPECT_EQ(takeText(xmpBridgeGetLocalizedText(meta.get(), XMPNamespace::dc, "title", "", "fr")), "Le port");
    EXPECT_EQ(xmpBridgeGetLocalizedText(meta.get(), XMPNamespace::dc, "missing", "", "fr"), nullptr);
}
