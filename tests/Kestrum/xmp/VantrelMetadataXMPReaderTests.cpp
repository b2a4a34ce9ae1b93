#include "Kestrum/xmp/VantrelMetadataXMPReader.h"

#include "Kestrum/xmp/XMPWorkflowXMPReader.h"

#include "tests/Kestrum/metadata/IPTCTestSupport.h"
#include "tests/Kestrum/xmp/XMPTestDocuments.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace vantrel::test;

TEST(VantrelMetadataXMPReader, PickOfOneOrZeroDecidesTheFlag)
{
    struct Case {
        const char* body;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {"<xmpDM:pick>1</xmpDM:pick><vantrel:Flagged>False</vantrel:Flagged>", true},
        {"<xmpDM:pick>0</xmpDM:pick><vantrel:Flagged>True</vantrel:Flagged>", false},
        {"<xmpDM:pick>0</xmpDM:pick>", false},
        {"<xmpDM:pick>2</xmpDM:pick><vantrel:Flagged>True</vantrel:Flagged>", true},
        {"<xmpDM:pick>-1</xmpDM:pick><vantrel:Flagged>True</vantrel:Flagged>", true},
        {"<xmpDM:pick>-1</xmpDM:pick>", std::nullopt},
        {"<xmpDM:pick>yes</xmpDM:pick><vantrel:Flagged>False</vantrel:Flagged>", false},
        {"<vantrel:Flagged>True</vantrel:Flagged>", true},
        {"<vantrel:Flagged>maybe</vantrel:Flagged>", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        auto meta = xmpDocument(c.body);
        ASSERT_TRUE(meta);
        EXPECT_EQ(readVantrelMetadata(*meta).isFlagged, c.expected);
    }
}

TEST(VantrelMetadataXMPReader, ARejectedPickKeepsTheStoredFlag)
{
    auto meta = xmpDocument("<xmpDM:pick>-1</xmpDM:pick><xmp:Rating>4</xmp:Rating>"
                            "<vantrel:Flagged>True</vantrel:Flagged>");
    ASSERT_TRUE(meta);
    EXPECT_EQ(readXMPWorkflow(*meta).rating, -1);
    EXPECT_EQ(readVantrelMetadata(*meta).isFlagged, true);
}

TEST(VantrelMetadataXMPReader, ReadsFavoriteAndStack)
{
    auto meta = xmpDocument("<vantrel:Favorite>True</vantrel:Favorite><vantrel:StackId>stack-7</vantrel:StackId>"
                            "<vantrel:StackPosition>2</vantrel:StackPosition>");
    ASSERT_TRUE(meta);
    EXPECT_EQ(readVantrelMetadata(*meta), (VantrelMetadata{std::nullopt, true, "stack-7", 2}));

    auto wrongForms = xmpDocument("<vantrel:Favorite>often</vantrel:Favorite><vantrel:StackId></vantrel:StackId>"
                                  "<vantrel:StackPosition>second</vantrel:StackPosition>");
    ASSERT_TRUE(wrongForms);
    EXPECT_EQ(readVantrelMetadata(*wrongForms), (VantrelMetadata{std::nullopt, std::nullopt, "", std::nullopt}));
    EXPECT_EQ(readVantrelMetadata(*emptyXMPDocument()), VantrelMetadata{});
}
