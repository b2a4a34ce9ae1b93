#include "XMPPayloadSamples.h"

#include "../metadata/IPTCTestSupport.h"

#include "Kestrum/core/Error.h"
#include "Kestrum/core/Json.h"
#include "Kestrum/xmp/XMPPayload.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace vantrel::test::samples;
using vantrel::test::jsonRoundTrip;

namespace {

Json emptyPayloadJSON()
{
    return Json::parse(R"({"iptcCore":{},"iptcExtension":{},"workflow":{},"vantrel":{},"crop":{}})");
}

} // namespace

TEST(XMPPayload, DefaultIsTheEmptyPayloadOfFiveEmptyParts)
{
    const XMPPayload built{IPTCCore{}, IPTCExtension{}, XMPWorkflow{}, VantrelMetadata{}, XMPCrop{}};
    EXPECT_EQ(XMPPayload{}, built);
    EXPECT_EQ(Json(XMPPayload{}), emptyPayloadJSON());
}

TEST(XMPPayload, FullyPopulatedPayloadSurvivesItsStoredForm)
{
    const XMPPayload payload = fullPayload();
    EXPECT_EQ(jsonRoundTrip(payload), payload);

    // Each part is stored in its own JSON form under its own key.
    const Json json = payload;
    EXPECT_EQ(json.size(), 5u);
    EXPECT_EQ(json.at("iptcCore"), Json(payload.iptcCore));
    EXPECT_EQ(json.at("iptcExtension"), Json(payload.iptcExtension));
    EXPECT_EQ(json.at("workflow"), Json(payload.workflow));
    EXPECT_EQ(json.at("vantrel"), Json(payload.vantrel));
    EXPECT_EQ(json.at("crop"), Json(payload.crop));
}

TEST(XMPPayload, EqualityComparesEveryPartAndKeepsAbsentApartFromEmpty)
{
    const XMPPayload full = fullPayload();
    struct Case {
        const char* name;
        void (*change)(XMPPayload&);
    };
    const Case cases[] = {
        {"core headline absent", [](XMPPayload& p) { p.iptcCore.headline.reset(); }},
        {"extension event ids empty", [](XMPPayload& p) { p.iptcExtension.eventIds = Texts{}; }},
        {"workflow software agent", [](XMPPayload& p) { p.workflow.softwareAgent = "Other"; }},
        {"vantrel stack position", [](XMPPayload& p) { p.vantrel.stackPosition = 3; }},
        {"crop angle", [](XMPPayload& p) { p.crop.angle = 0.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XMPPayload changed = full;
        c.change(changed);
        EXPECT_NE(changed, full);
    }

    XMPPayload withEmptyHeadline;
    withEmptyHeadline.iptcCore.headline = QString();
    EXPECT_NE(withEmptyHeadline, XMPPayload{});
}

TEST(XMPPayload, DecodingRequiresAllFiveParts)
{
    struct Case {
        const char* name;
        void (*change)(Json&);
    };
    const Case failing[] = {
        {"crop missing", [](Json& j) { j.erase("crop"); }},
        {"iptcCore missing", [](Json& j) { j.erase("iptcCore"); }},
        {"workflow null", [](Json& j) { j["workflow"] = nullptr; }},
        {"vantrel an array", [](Json& j) { j["vantrel"] = Json::array(); }},
        {"extension field of the wrong shape", [](Json& j) { j["iptcExtension"]["modelAges"] = "25"; }},
        {"crop field of the wrong shape", [](Json& j) { j["crop"]["hasCrop"] = 1; }},
    };
    for (const Case& c : failing) {
        SCOPED_TRACE(c.name);
        Json json = Json(fullPayload());
        c.change(json);
        const QByteArray text = QByteArray::fromStdString(json.dump());
        EXPECT_THROW(decodeJson<XMPPayload>(text), DecodingError);
    }

    EXPECT_THROW(decodeJson<XMPPayload>("[]"), DecodingError);
}

TEST(XMPPayload, DecodingIgnoresKeysBeyondTheFiveParts)
{
    Json json = Json(fullPayload());
    json["exif"] = Json{{"make", "Camera"}};
    EXPECT_EQ(decodeJson<XMPPayload>(QByteArray::fromStdString(json.dump())), fullPayload());

    Json empty = emptyPayloadJSON();
    empty["sixth"] = 6;
    EXPECT_EQ(decodeJson<XMPPayload>(QByteArray::fromStdString(empty.dump())), XMPPayload{});
}
