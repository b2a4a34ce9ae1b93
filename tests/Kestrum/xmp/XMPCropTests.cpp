#include "Kestrum/core/Json.h"
#include "Kestrum/xmp/XMPCrop.h"

#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using kestrum::Json;
using kestrum::XMPCrop;
using Geometry = XMPCrop::OrientationGeometry;

namespace {

// The eight orientations by their geometry, named as the EXIF cases.
struct NamedGeometry {
    const char* name;
    Geometry geometry;
};
const NamedGeometry allGeometries[] = {
    {"normal", {false, 0}},         {"rotate90CW", {false, 1}},         {"rotate180", {false, 2}},
    {"rotate90CCW", {false, 3}},    {"mirrored", {true, 0}},            {"mirroredRotate90CW", {true, 1}},
    {"mirroredRotate180", {true, 2}}, {"mirroredRotate90CCW", {true, 3}},
};

void expectRect(const std::optional<QRectF>& actual, const QRectF& expected, double tolerance = 1e-12)
{
    ASSERT_TRUE(actual.has_value());
    EXPECT_NEAR(actual->x(), expected.x(), tolerance);
    EXPECT_NEAR(actual->y(), expected.y(), tolerance);
    EXPECT_NEAR(actual->width(), expected.width(), tolerance);
    EXPECT_NEAR(actual->height(), expected.height(), tolerance);
}

XMPCrop edges(double left, double top, double right, double bottom)
{
    return XMPCrop::initWithEdges(left, top, right, bottom, 0, 0);
}

} // namespace

TEST(XMPCrop, DisplayRectNeedsACompleteUnappliedCrop)
{
    struct Case {
        const char* name;
        std::function<void(XMPCrop&)> change;
        bool shown;
    };
    const Case cases[] = {
        {"complete", [](XMPCrop&) {}, true},
        {"applied false", [](XMPCrop& c) { c.alreadyApplied = false; }, true},
        {"angle absent", [](XMPCrop& c) { c.angle.reset(); }, true},
        {"hasCrop absent", [](XMPCrop& c) { c.hasCrop.reset(); }, false},
        {"hasCrop false", [](XMPCrop& c) { c.hasCrop = false; }, false},
        {"applied", [](XMPCrop& c) { c.alreadyApplied = true; }, false},
        {"left absent", [](XMPCrop& c) { c.left.reset(); }, false},
        {"top absent", [](XMPCrop& c) { c.top.reset(); }, false},
        {"right absent", [](XMPCrop& c) { c.right.reset(); }, false},
        {"bottom absent", [](XMPCrop& c) { c.bottom.reset(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XMPCrop crop = XMPCrop::initWithEdges(0.1, 0.2, 0.5, 0.6, 12, 1);
        c.change(crop);
        EXPECT_EQ(crop.displayRect({}, 1.5).has_value(), c.shown);
    }
}

TEST(XMPCrop, DisplayRectMapsStoredEdgesThroughTheOrientation)
{
    struct Case {
        const char* name;
        XMPCrop crop;
        Geometry orientation;
        QRectF expected;
    };
    const Case cases[] = {
        {"normal", edges(0.1, 0.2, 0.5, 0.6), {false, 0}, {0.1, 0.2, 0.4, 0.4}},
        {"edges the wrong way round", edges(0.5, 0.6, 0.1, 0.2), {false, 0}, {0.1, 0.2, 0.4, 0.4}},
        {"rotate90CW", edges(0.1, 0.2, 0.5, 0.6), {false, 1}, {0.4, 0.1, 0.4, 0.4}},
        {"rotate180", edges(0.1, 0.2, 0.3, 0.7), {false, 2}, {0.7, 0.3, 0.2, 0.5}},
        {"rotate90CCW", edges(0.1, 0.2, 0.3, 0.7), {false, 3}, {0.2, 0.7, 0.5, 0.2}},
        {"unknown turns modulo 4", edges(0.1, 0.2, 0.5, 0.6), {false, -3}, {0.4, 0.1, 0.4, 0.4}},
        {"mirrored", edges(0.1, 0.2, 0.3, 0.7), {true, 0}, {0.7, 0.2, 0.2, 0.5}},
        {"mirroredRotate90CW", edges(0.1, 0.2, 0.3, 0.7), {true, 1}, {0.3, 0.7, 0.5, 0.2}},
        {"mirroredRotate180", edges(0.1, 0.2, 0.3, 0.7), {true, 2}, {0.1, 0.3, 0.2, 0.5}},
        {"mirroredRotate90CCW", edges(0.1, 0.2, 0.3, 0.7), {true, 3}, {0.2, 0.1, 0.5, 0.2}},
        {"no clamping", edges(-0.2, 0.5, 1.3, 1.1), {false, 0}, {-0.2, 0.5, 1.5, 0.6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(c.crop.displayRect(c.orientation, std::nullopt), c.expected);
    }
}

TEST(XMPCrop, AngleIsIgnoredWithoutAUsableAspectRatio)
{
    const XMPCrop crop = XMPCrop::initWithEdges(0.5, 0.6, 0.1, 0.2, 30, 0);
    for (const std::optional<double> ratio :
         {std::optional<double>(), std::optional<double>(0.0), std::optional<double>(-1.5),
          std::optional<double>(std::numeric_limits<double>::quiet_NaN())}) {
        SCOPED_TRACE(ratio ? *ratio : -99);
        expectRect(crop.displayRect({}, ratio), {0.1, 0.2, 0.4, 0.4});
    }
}

TEST(XMPCrop, AngleUsesTheStoredImageProportions)
{
    // A stored image half as wide as high, shown upright or turned a quarter
    // (then the displayed ratio is 2): the same stored crop either way.
    const XMPCrop crop = XMPCrop::initWithEdges(0.1, 0.3, 0.7, 0.5, 90, 0);
    expectRect(crop.displayRect({false, 0}, 0.5), {0.2, 0.25, 0.4, 0.3});
    expectRect(crop.displayRect({false, 1}, 2.0), {0.45, 0.2, 0.3, 0.4});
    expectRect(crop.displayRect({true, 3}, 2.0), {0.25, 0.2, 0.3, 0.4});
}

TEST(XMPCrop, RotatedEdgesAreCornersOfTheTurnedRectangle)
{
    // Checked against QTransform: the display rectangle's corners, turned by
    // the angle about its centre in pixel proportions, are the stored edges.
    struct Case {
        QRectF rect;
        double ratio;
        double angle;
    };
    const Case cases[] = {
        {{0.2, 0.3, 0.4, 0.2}, 1.0, 90},
        {{0.1, 0.2, 0.5, 0.4}, 1.5, 30},
        {{0.25, 0.1, 0.3, 0.6}, 0.75, -12.5},
        {{0.0, 0.0, 1.0, 1.0}, 4.0 / 3.0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        const XMPCrop crop = XMPCrop::initWithDisplayRect(c.rect, {}, c.ratio, c.angle, 3);
        const QTransform toPixels = QTransform::fromScale(c.ratio, 1);
        const QPointF centre = toPixels.map(c.rect.center());
        const QTransform turn =
            QTransform::fromTranslate(centre.x(), centre.y()).rotate(c.angle).translate(-centre.x(), -centre.y());
        const QTransform fromPixels = QTransform::fromScale(1 / c.ratio, 1);
        const QPointF topLeft = fromPixels.map(turn.map(toPixels.map(c.rect.topLeft())));
        const QPointF bottomRight = fromPixels.map(turn.map(toPixels.map(c.rect.bottomRight())));
        EXPECT_NEAR(*crop.left, topLeft.x(), 1e-12);
        EXPECT_NEAR(*crop.top, topLeft.y(), 1e-12);
        EXPECT_NEAR(*crop.right, bottomRight.x(), 1e-12);
        EXPECT_NEAR(*crop.bottom, bottomRight.y(), 1e-12);
        EXPECT_EQ(crop.angle, c.angle);
        EXPECT_EQ(crop.constrainToWarp, 3);
        expectRect(crop.displayRect({}, c.ratio), c.rect);
    }
}

TEST(XMPCrop, DisplayRectInvertsCropFromDisplayRect)
{
    const QRectF rects[] = {{0.1, 0.2, 0.5, 0.3}, {0.0, 0.0, 1.0, 1.0}, {0.6, 0.05, 0.3, 0.9}};
    const std::optional<double> ratios[] = {std::nullopt, 1.5, 0.5625, 1.0};
    const double angles[] = {0, 7.25, -33, 90};
    for (const auto& named : allGeometries) {
        for (const QRectF& rect : rects) {
            for (const auto& ratio : ratios) {
                for (const double angle : angles) {
                    SCOPED_TRACE(testing::Message() << named.name << " rect " << rect.x() << "," << rect.y() << ","
                                                    << rect.width() << "," << rect.height() << " ratio "
                                                    << ratio.value_or(-1) << " angle " << angle);
                    const XMPCrop crop = XMPCrop::initWithDisplayRect(rect, named.geometry, ratio, angle, 0);
                    expectRect(crop.displayRect(named.geometry, ratio), rect);
                }
            }
        }
    }
}

TEST(XMPCrop, CropFromDisplayRectStoresTheGivenValues)
{
    const XMPCrop crop = XMPCrop::initWithDisplayRect(QRectF(0.5, 0.6, -0.4, -0.4), {false, 1}, 1.5, 0, 7);
    XMPCrop expected;
    expected.hasCrop = true;
    expected.left = 0.2;
    expected.top = 0.5;
    expected.right = 0.6;
    expected.bottom = 0.9;
    expected.angle = 0.0;
    expected.constrainToWarp = 7;
    ASSERT_TRUE(crop.left && crop.top && crop.right && crop.bottom);
    EXPECT_NEAR(*crop.left, *expected.left, 1e-12);
    EXPECT_NEAR(*crop.top, *expected.top, 1e-12);
    EXPECT_NEAR(*crop.right, *expected.right, 1e-12);
    EXPECT_NEAR(*crop.bottom, *expected.bottom, 1e-12);
    XMPCrop rest = crop;
    rest.left = expected.left;
    rest.top = expected.top;
    rest.right = expected.right;
    rest.bottom = expected.bottom;
    EXPECT_EQ(rest, expected);
}

TEST(XMPCrop, CompletenessAndApplying)
{
    struct Case {
        const char* name;
        XMPCrop crop;
        bool complete;
        bool needsApplying;
    };
    XMPCrop noBottom = edges(0.1, 0.1, 0.9, 0.9);
    noBottom.bottom.reset();
    XMPCrop notSet = edges(0.1, 0.1, 0.9, 0.9);
    notSet.hasCrop = false;
    XMPCrop applied = edges(0.1, 0.1, 0.9, 0.9);
    applied.alreadyApplied = true;
    XMPCrop notApplied = edges(0.1, 0.1, 0.9, 0.9);
    notApplied.alreadyApplied = false;
    const Case cases[] = {
        {"fresh", edges(0.1, 0.1, 0.9, 0.9), true, true},
        {"applied false", notApplied, true, true},
        {"applied", applied, true, false},
        {"edge missing", noBottom, false, false},
        {"not set", notSet, false, false},
        {"empty", XMPCrop{}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.crop.isComplete(), c.complete);
        EXPECT_EQ(c.crop.needsApplying(), c.needsApplying);

        const XMPCrop marked = c.crop.markingApplied();
        XMPCrop expected = c.crop;
        if (c.complete)
            expected.alreadyApplied = true;
        EXPECT_EQ(marked, expected);
        EXPECT_FALSE(marked.needsApplying());
    }
}

TEST(XMPCrop, NaNEdgeMakesCropsUnequal)
{
    const XMPCrop crop = edges(std::numeric_limits<double>::quiet_NaN(), 0.1, 0.9, 0.9);
    EXPECT_NE(crop, crop);
    EXPECT_EQ(edges(0.1, 0.1, 0.9, 0.9), edges(0.1, 0.1, 0.9, 0.9));
}

TEST(XMPCrop, CodesPresentFieldsUnderTheirNames)
{
    XMPCrop crop = XMPCrop::initWithEdges(0.125, 0.25, 0.75, 1.5, -2.5, 1);
    crop.alreadyApplied = false;
    EXPECT_EQ(Json(crop), Json::parse(R"({"hasCrop": true, "alreadyApplied": false, "left": 0.125, "top": 0.25,
                                          "right": 0.75, "bottom": 1.5, "angle": -2.5, "constrainToWarp": 1})"));
    EXPECT_EQ(kestrum::decodeJson<XMPCrop>(kestrum::encodeJson(crop)), crop);

    EXPECT_EQ(kestrum::encodeJson(XMPCrop{}), "{}");
    EXPECT_EQ(kestrum::decodeJson<XMPCrop>("{}"), XMPCrop{});

    // Whole numbers are valid reals; nulls and unknown keys are absent.
    XMPCrop expected;
    expected.left = 0.0;
    expected.right = 1.0;
    EXPECT_EQ(kestrum::decodeJson<XMPCrop>(R"({"left": 0, "right": 1, "top": null, "CropLeft": 0.5})"), expected);
}

TEST(XMPCrop, DecodingFailsOnWrongShapes)
{
    const char* const cases[] = {
        R"({"hasCrop": 1})",
        R"({"alreadyApplied": "yes"})",
        R"({"left": "0.1"})",
        R"({"top": true})",
        R"({"angle": [0]})",
        R"({"constrainToWarp": 0.5})",
        R"({"constrainToWarp": true})",
        R"(null)",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(kestrum::decodeJson<XMPCrop>(QByteArray(text)), kestrum::DecodingError);
    }
}
