#include "Kestrum/core/Json.h"
#include "Kestrum/metadata/XMPWorkflow.h"
#include "tests/support/UTCDateTime.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

using kestrum::ColorLabel;
using kestrum::Json;
using kestrum::XMPWorkflow;
using vantrel::test::utc;

namespace {

XMPWorkflow fullWorkflow()
{
    XMPWorkflow w;
    w.rating = 4;
    w.label = ColorLabel::green;
    w.creatorTool = QStringLiteral("Camera Firmware 1.2");
    w.softwareAgent = QStringLiteral("Vantrel 2.0");
    w.createDate = utc(2001, 1, 1, 0, 1, 0);
    w.modifyDate = utc(2001, 1, 1, 0, 0, 30);
    w.metadataDate = utc(2000, 12, 31, 23, 59, 0);
    return w;
}

XMPWorkflow decode(const char* text)
{
    return kestrum::decodeJson<XMPWorkflow>(QByteArray(text));
}

} // namespace

TEST(XMPWorkflow, EncodesPresentFieldsUnderTheirKeys)
{
    const Json encoded = fullWorkflow();
    EXPECT_EQ(encoded, Json::parse(R"({"rating": 4, "label": "Green", "creatorTool": "Camera Firmware 1.2",
                                       "softwareAgent": "Vantrel 2.0", "createDate": 60.0,
                                       "modifyDate": 30.0, "metadataDate": -60.0})"));
    EXPECT_EQ(kestrum::decodeJson<XMPWorkflow>(kestrum::encodeJson(fullWorkflow())), fullWorkflow());

    EXPECT_EQ(kestrum::encodeJson(XMPWorkflow{}), "{}");
    EXPECT_EQ(decode("{}"), XMPWorkflow{});
}

TEST(XMPWorkflow, NoneLabelIsAnEmptyTextAndDiffersFromAbsent)
{
    XMPWorkflow withNone;
    withNone.label = ColorLabel::none;
    EXPECT_EQ(kestrum::encodeJson(withNone), R"({"label":""})");
    EXPECT_EQ(decode(R"({"label":""})"), withNone);

    const XMPWorkflow withoutLabel;
    EXPECT_EQ(kestrum::encodeJson(withoutLabel), "{}");
    EXPECT_NE(withNone, withoutLabel);
}

TEST(XMPWorkflow, KeepsAnyRating)
{
    for (const std::int64_t rating : {std::int64_t(-1), std::int64_t(0), std::int64_t(7), INT64_MIN, INT64_MAX}) {
        SCOPED_TRACE(rating);
        XMPWorkflow w;
        w.rating = rating;
        EXPECT_EQ(Json(w)["rating"], rating);
        EXPECT_EQ(kestrum::decodeJson<XMPWorkflow>(kestrum::encodeJson(w)), w);
    }
}

TEST(XMPWorkflow, EveryFieldTakesPartInEquality)
{
    struct Case {
        const char* name;
        std::function<void(XMPWorkflow&)> change;
    };
    const Case cases[] = {
        {"rating", [](XMPWorkflow& w) { w.rating = 5; }},
        {"rating absent", [](XMPWorkflow& w) { w.rating.reset(); }},
        {"label", [](XMPWorkflow& w) { w.label = ColorLabel::none; }},
        {"creatorTool", [](XMPWorkflow& w) { w.creatorTool = QStringLiteral("camera firmware 1.2"); }},
        {"softwareAgent", [](XMPWorkflow& w) { w.softwareAgent = QStringLiteral("Vantrel 2.1"); }},
        {"softwareAgent absent", [](XMPWorkflow& w) { w.softwareAgent.reset(); }},
        {"createDate", [](XMPWorkflow& w) { w.createDate = w.createDate->addMSecs(1); }},
        {"modifyDate", [](XMPWorkflow& w) { w.modifyDate.reset(); }},
        {"metadataDate", [](XMPWorkflow& w) { w.metadataDate = w.metadataDate->addSecs(-1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XMPWorkflow changed = fullWorkflow();
        c.change(changed);
        EXPECT_NE(changed, fullWorkflow());
    }
}

TEST(XMPWorkflow, DatesCompareAsPointsInTime)
{
    XMPWorkflow inZone = fullWorkflow();
    inZone.createDate = inZone.createDate->toTimeZone(QTimeZone(3600 * 5));
    EXPECT_EQ(inZone, fullWorkflow());
}

TEST(XMPWorkflow, DecodingToleratesNullsAndUnknownKeys)
{
    const XMPWorkflow decoded =
        decode(R"({"rating": 3, "label": null, "creatorTool": null, "pick": -1, "extra": {"nested": true}})");
    XMPWorkflow expected;
    expected.rating = 3;
    EXPECT_EQ(decoded, expected);
}

TEST(XMPWorkflow, DecodingFailsAsAWholeOnWrongShapes)
{
    const char* const cases[] = {
        R"({"label": "Magenta"})",
        R"({"label": "red"})",
        R"({"label": "None"})",
        R"({"label": 1})",
        R"({"rating": 3.5})",
        R"({"rating": "3"})",
        R"({"rating": true})",
        R"({"rating": 9223372036854775808})",
        R"({"creatorTool": 5})",
        R"({"softwareAgent": ["a"]})",
        R"({"createDate": "2024-05-01T12:00:00Z"})",
        R"({"modifyDate": false})",
        R"({"rating": 2, "metadataDate": {}})",
        R"([])",
        R"("label")",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decode(text), kestrum::DecodingError);
    }
}

TEST(XMPWorkflow, FailedDecodeLeavesTheTargetUntouched)
{
    XMPWorkflow target = fullWorkflow();
    EXPECT_THROW(kestrum::from_json(Json::parse(R"({"rating": 1, "label": "Pink"})"), target), kestrum::DecodingError);
    EXPECT_EQ(target, fullWorkflow());
}
