#include "Kestrum/xmp/XMPPayloadSerializer.h"

#include "Kestrum/xmp/XMPPayloadReader.h"

#include "tests/Kestrum/metadata/IPTCTestSupport.h"
#include "tests/Kestrum/xmp/XMPRoundTripSamples.h"
#include "tests/Kestrum/xmp/XMPPeerSupport.h"
#include "tests/Kestrum/xmp/XMPTestDocuments.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace vantrel::test;
namespace samples = vantrel::test::samples;

namespace {

// A full payload that also carries a software agent: only the in-memory
// path keeps it, since no writer stores one.
XMPPayload payloadWithAgent()
{
    XMPPayload payload = samples::roundTripPayload();
    payload.workflow.softwareAgent = "Tool 3";
    return payload;
}

} // namespace

TEST(XMPPayloadSerializer, CullingPatchesApplyInMemory)
{
    const XMPPayload payload = payloadWithAgent();
    XMPPayloadPatch patch;
    patch.workflow.rating = XMPPatchValue<std::int64_t>::set(3);
    patch.vantrel.isFlagged = XMPPatchValue<bool>::set(false);
    XMPPayload expected = payload;
    expected.workflow.rating = 3;
    expected.vantrel.isFlagged = false;
    EXPECT_EQ(applying(payload, patch), expected);

    EXPECT_EQ(applying(payload, XMPPayloadPatch::empty()), payload);

    patch = XMPPayloadPatch{};
    patch.workflow.label = XMPPatchValue<ColorLabel>::remove();
    patch.vantrel.stackPosition = XMPPatchValue<std::int64_t>::remove();
    patch.vantrel.isFavorite = XMPPatchValue<bool>::set(true);
    expected = payload;
    expected.workflow.label.reset();
    expected.vantrel.stackPosition.reset();
    expected.vantrel.isFavorite = true;
    EXPECT_EQ(applying(payload, patch), expected);
    EXPECT_EQ(applying(payload, patch).vantrel.stackId, QString("stack-7"));
}

TEST(XMPPayloadSerializer, OtherPatchesGiveWhatTheReadersSeeInAWrittenDocument)
{
    XMPPayloadPatch ratingAndDate;
    ratingAndDate.workflow.rating = XMPPatchValue<std::int64_t>::set(1);
    ratingAndDate.workflow.metadataDate =
        XMPPatchValue<QDateTime>::set(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 6), QTimeZone::utc()));
    XMPPayloadPatch cropAngle;
    cropAngle.crop.angle = XMPPatchValue<double>::set(-2.25);
    XMPPayloadPatch headline;
    headline.iptcCore.headline = XMPPatchValue<QString>::set("New headline");

    const XMPPayload payload = payloadWithAgent();
    XMPPayload base = payload;
    base.workflow.softwareAgent.reset();

    XMPPayload afterRating = base;
    afterRating.workflow.rating = 1;
    afterRating.workflow.metadataDate = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 6), QTimeZone::utc());
    XMPPayload afterAngle = base;
    afterAngle.crop.angle = -2.25;
    XMPPayload afterHeadline = base;
    afterHeadline.iptcCore.headline = "New headline";

    struct Case {
        const char* name;
        XMPPayloadPatch patch;
        XMPPayload expected;
    };
    const Case cases[] = {
        {"rating and metadata date", ratingAndDate, afterRating},
        {"crop angle", cropAngle, afterAngle},
        {"one IPTC field", headline, afterHeadline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.patch.isCullingOnly());
        EXPECT_EQ(applying(payload, c.patch), c.expected);
    }
}

TEST(XMPPayloadSerializer, TheDocumentPathShowsTheReadersForms)
{
    XMPPayload payload;
    payload.iptcCore.keywords = std::vector<QString>{};
    payload.iptcExtension.modelAges = std::vector<qint64>{};
    IPTCLocation location;
    location.locationId = "loc:9";
    payload.iptcExtension.locationsShown = std::vector<IPTCLocation>{location};
    EmbeddedEncodedRightsExpression expression;
    expression.encryptedExpression = "secret";
    payload.iptcExtension.embeddedEncodedRightsExpressions = std::vector<EmbeddedEncodedRightsExpression>{expression};
    XMPPayloadPatch patch;
    patch.iptcCore.city = XMPPatchValue<QString>::set("Bergen");

    XMPPayload expected;
    expected.iptcCore.city = "Bergen";
    location.locationIds = std::vector<QString>{"loc:9"};
    expected.iptcExtension.locationsShown = std::vector<IPTCLocation>{location};
    expected.iptcExtension.embeddedEncodedRightsExpressions =
        std::vector<EmbeddedEncodedRightsExpression>{{std::nullopt, std::nullopt, std::nullopt, "secret"}};
    EXPECT_EQ(applying(payload, patch), expected);
}

TEST(XMPPayloadSerializer, AFullPayloadSurvivesTheDocumentPath)
{
    const XMPPayload payload = samples::roundTripPayload();
    XMPPayloadPatch untouchedCreatorTool;
    untouchedCreatorTool.workflow.creatorTool = XMPPatchValue<QString>::set("Camera 1.0");
    EXPECT_EQ(applying(payload, untouchedCreatorTool), payload);
}

TEST(XMPPayloadSerializer, PacketsHoldTheNormalizedPayload)
{
    XMPPayload payload = samples::roundTripPayload();
    const std::optional<QString> packet = xmpPacketString(payload);
    ASSERT_TRUE(packet);
    EXPECT_TRUE(packet->startsWith("<?xpacket begin="));
    auto parsed = XMPMeta::initWithData(*packet);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(readXMPPayload(*parsed), payload);

    payload.iptcCore.headline = "   ";
    payload.iptcCore.city = "Bergen  ";
    payload.workflow.creatorTool = "Tool  ";
    auto normalized = XMPMeta::initWithData(xmpPacketString(payload).value_or(QString()));
    ASSERT_TRUE(normalized);
    const XMPPayload read = readXMPPayload(*normalized);
    EXPECT_EQ(read.iptcCore.headline, std::nullopt);
    EXPECT_EQ(read.iptcCore.city, QString("Bergen"));
    EXPECT_EQ(read.workflow.creatorTool, QString("Tool  "));
}

TEST(XMPPayloadSerializer, TheEmptyPayloadIsTheEmptyPacket)
{
    const std::optional<QString> packet = xmpPacketString(XMPPayload{});
    ASSERT_TRUE(packet);
    auto parsed = XMPMeta::initWithData(*packet);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(readXMPPayload(*parsed), XMPPayload{});
    EXPECT_EQ(parsed->serialize(), XMPMeta::init()->serialize());
}

TEST(XMPPayloadSerializer, TheEmptyExtensionDiffersFromEmptyLists)
{
    IPTCExtension withEmptyList;
    withEmptyList.eventIds = std::vector<QString>{};
    EXPECT_EQ(IPTCExtension{}, readXMPPayload(*emptyXMPDocument()).iptcExtension);
    EXPECT_NE(IPTCExtension{}, withEmptyList);
}

TEST(XMPPayloadSerializer, ExifToolReadsAPacketWrittenAsASidecar)
{
    TempFolder folder;
    const QString path =
        folder.write("packet.xmp", xmpPacketString(samples::roundTripPayload()).value_or(QString()).toUtf8());
    const QJsonObject tags = exifToolXMP(path);
    EXPECT_EQ(tags["XMP-dc:Subject"].toArray(), QJsonArray({"harbour", "boats", "dawn"}));
    EXPECT_EQ(tags["XMP-iptcCore:CreatorContactInfo"].toObject()["CiEmailWork"].toString(), "a@example.com");
    EXPECT_EQ(tags["XMP-iptcExt:LocationShown"].toArray().first().toObject()["City"].toString(), "Oslo");
    EXPECT_NEAR(tags["XMP-iptcExt:LocationShown"].toArray().first().toObject()["GPSLatitude"].toDouble(), -33.8688,
                1e-9);
    EXPECT_EQ(tags["XMP-xmp:Rating"].toInt(), 4);
}
