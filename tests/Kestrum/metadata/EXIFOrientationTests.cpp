#include "Kestrum/metadata/EXIFOrientation.h"

#include <gtest/gtest.h>

using namespace kestrum;
using O = EXIFOrientation;

namespace {
std::string name(O o)
{
    return displayName(o).toStdString();
}
} // namespace

TEST(EXIFOrientation, GeometryTable)
{
    struct Case {
        O orientation;
        std::uint32_t exif;
        bool mirrored;
        bool swaps;
        int turns;
    };
    const Case cases[] = {
        {O::normal, 1, false, false, 0},
        {O::rotate90CW, 6, false, true, 1},
        {O::rotate180, 3, false, false, 2},
        {O::rotate90CCW, 8, false, true, 3},
        {O::unknown, 1, false, false, 0},
        {O::mirrored, 2, true, false, 0},
        {O::mirroredRotate90CW, 7, true, true, 1},
        {O::mirroredRotate180, 4, true, false, 2},
        {O::mirroredRotate90CCW, 5, true, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(name(c.orientation));
        EXPECT_EQ(exifValue(c.orientation), c.exif);
        EXPECT_EQ(isMirrored(c.orientation), c.mirrored);
        EXPECT_EQ(swapsWidthAndHeight(c.orientation), c.swaps);
        EXPECT_EQ(clockwiseQuarterTurns(c.orientation), c.turns);
        if (c.orientation != O::unknown) {
            EXPECT_EQ(orientationFromEXIFValue(c.exif), c.orientation);
        }
    }
    EXPECT_EQ(allEXIFOrientations.size(), 9u);
    for (std::size_t i = 0; i < allEXIFOrientations.size(); ++i)
        EXPECT_EQ(rawValue(allEXIFOrientations[i]), qint64(i));
}

TEST(EXIFOrientation, FromEXIFValueNeverFails)
{
    EXPECT_EQ(orientationFromEXIFValue(5u), O::mirroredRotate90CCW);
    EXPECT_EQ(orientationFromEXIFValue(7u), O::mirroredRotate90CW);
    EXPECT_EQ(orientationFromEXIFValue(0u), O::unknown);
    EXPECT_EQ(orientationFromEXIFValue(9u), O::unknown);
    EXPECT_EQ(orientationFromEXIFValue(0xFFFFFFFFu), O::unknown);
    EXPECT_EQ(orientationFromEXIFValue(std::nullopt), O::unknown);
    // The raw value is the position in the list, not the EXIF code.
    EXPECT_EQ(exifEnumFromRawValue<O>(6), O::mirroredRotate90CW);
    EXPECT_EQ(exifEnumFromRawValue<O>(9), std::nullopt);
}

TEST(EXIFOrientation, RotatedByAQuarterTurn)
{
    struct Case {
        O from;
        bool clockwise;
        O expected;
    };
    const Case cases[] = {
        {O::rotate90CCW, true, O::normal},
        {O::normal, false, O::rotate90CCW},
        {O::mirroredRotate180, true, O::mirroredRotate90CCW},
        {O::mirrored, true, O::mirroredRotate90CW},
        {O::mirrored, false, O::mirroredRotate90CCW},
        {O::unknown, true, O::rotate90CW},
        {O::unknown, false, O::rotate90CCW},
        {O::rotate180, false, O::rotate90CW},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(name(c.from) + (c.clockwise ? " cw" : " ccw"));
        EXPECT_EQ(rotated(c.from, c.clockwise), c.expected);
    }
    for (const auto o : allEXIFOrientations) {
        if (o == O::unknown)
            continue;
        SCOPED_TRACE(name(o));
        EXPECT_EQ(rotated(rotated(rotated(rotated(o, true), true), true), true), o);
        EXPECT_EQ(rotated(rotated(o, true), false), o);
    }
}

TEST(EXIFOrientation, TransformBetweenOrientations)
{
    struct Case {
        O from;
        O to;
        O expected;
    };
    const Case cases[] = {
        {O::rotate90CW, O::normal, O::rotate90CCW},
        {O::mirrored, O::normal, O::mirrored},
        {O::mirroredRotate90CW, O::normal, O::mirroredRotate90CW},
        {O::rotate90CW, O::mirrored, O::mirroredRotate90CW},
        {O::normal, O::unknown, O::normal},
        {O::rotate180, O::rotate90CCW, O::rotate90CW},
        {O::mirroredRotate180, O::mirroredRotate90CW, O::rotate90CCW},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(name(c.from) + " -> " + name(c.to));
        EXPECT_EQ(orientationTransform(c.from, c.to), c.expected);
    }
    for (const auto b : allEXIFOrientations) {
        if (b == O::unknown)
            continue;
        SCOPED_TRACE(name(b));
        EXPECT_EQ(orientationTransform(O::normal, b), b);
        EXPECT_EQ(orientationTransform(b, b), O::normal);
    }
}

TEST(EXIFOrientation, FromQuarterTurns)
{
    struct Case {
        int turns;
        bool mirrored;
        O expected;
    };
    const Case cases[] = {
        {0, false, O::normal},           {1, false, O::rotate90CW},
        {2, false, O::rotate180},        {3, false, O::rotate90CCW},
        {0, true, O::mirrored},          {1, true, O::mirroredRotate90CW},
        {2, true, O::mirroredRotate180}, {3, true, O::mirroredRotate90CCW},
        {4, false, O::normal},           {4, true, O::normal},
        {-1, false, O::normal},          {-1, true, O::normal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.turns) + (c.mirrored ? " mirrored" : ""));
        EXPECT_EQ(orientationFromQuarterTurns(c.turns, c.mirrored), c.expected);
    }
}
