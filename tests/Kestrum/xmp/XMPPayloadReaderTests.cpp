#include "Kestrum/xmp/XMPPayloadReader.h"

#include "tests/Kestrum/metadata/IPTCTestSupport.h"
#include "tests/Kestrum/xmp/XMPTestDocuments.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace vantrel::test;

TEST(XMPPayloadReader, AnEmptyDocumentReadsAsTheEmptyPayload)
{
    const XMPPayload payload = readXMPPayload(*emptyXMPDocument());
    EXPECT_EQ(payload, XMPPayload{});
    EXPECT_EQ(payload, (XMPPayload{IPTCCore{}, IPTCExtension{}, XMPWorkflow{}, VantrelMetadata{}, XMPCrop{}}));
}

TEST(XMPPayloadReader, EachNamespaceFillsOnlyItsOwnFields)
{
    auto rating = xmpDocument("<xmp:Rating>3</xmp:Rating>");
    ASSERT_TRUE(rating);
    XMPPayload expected;
    expected.workflow.rating = 3;
    EXPECT_EQ(readXMPPayload(*rating), expected);

    auto mixed = xmpDocument("<photoshop:Headline>Head</photoshop:Headline><Iptc4xmpExt:DigImageGUID>g</Iptc4xmpExt:DigImageGUID>"
                             "<vantrel:StackId>s</vantrel:StackId><crs:CropAngle>2</crs:CropAngle>");
    ASSERT_TRUE(mixed);
    expected = XMPPayload{};
    expected.iptcCore.headline = "Head";
    expected.iptcExtension.digitalImageGuid = "g";
    expected.vantrel.stackId = "s";
    expected.crop.angle = 2;
    EXPECT_EQ(readXMPPayload(*mixed), expected);
}

TEST(XMPPayloadReader, AnEmptyPropertyIsNotAnAbsentOne)
{
    auto meta = xmpDocument("<photoshop:Headline></photoshop:Headline>");
    ASSERT_TRUE(meta);
    const XMPPayload payload = readXMPPayload(*meta);
    EXPECT_EQ(payload.iptcCore.headline, QString(""));
    EXPECT_NE(payload, XMPPayload{});
}
