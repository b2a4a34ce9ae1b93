#include "Kestrum/metadata/EXIFOrientation.h"

namespace kestrum {

namespace {

struct Geometry {
    std::uint32_t exifValue;
    bool mirrored;
    bool swapsWidthAndHeight;
    int quarterTurns;
};

// Indexed by raw value.
constexpr std::array<Geometry, 9> kGeometry{{
    {1, false, false, 0}, // normal
    {6, false, true, 1},  // rotate90CW
    {3, false, false, 2}, // rotate180
    {8, false, true, 3},  // rotate90CCW
    {1, false, false, 0}, // unknown
    {2, true, false, 0},  // mirrored
    {7, true, true, 1},   // mirroredRotate90CW
    {4, true, false, 2},  // mirroredRotate180
    {5, true, true, 3},   // mirroredRotate90CCW
}};

const Geometry& geometry(EXIFOrientation orientation)
{
    return kGeometry[std::size_t(rawValue(orientation))];
}

// x mod 4 as a value from 0 to 3, also for a negative x.
int mod4(int x)
{
    return ((x % 4) + 4) % 4;
}

EXIFOrientation plain(int turns)
{
    constexpr std::array cases{EXIFOrientation::normal, EXIFOrientation::rotate90CW, EXIFOrientation::rotate180,
                               EXIFOrientation::rotate90CCW};
    return cases[std::size_t(turns)];
}

EXIFOrientation mirroredCase(int turns)
{
    constexpr std::array cases{EXIFOrientation::mirrored, EXIFOrientation::mirroredRotate90CW,
                               EXIFOrientation::mirroredRotate180, EXIFOrientation::mirroredRotate90CCW};
    return cases[std::size_t(turns)];
}

} // namespace

std::uint32_t exifValue(EXIFOrientation orientation)
{
    return geometry(orientation).exifValue;
}

EXIFOrientation orientationFromEXIFValue(std::optional<std::uint32_t> value)
{
    switch (value.value_or(0)) {
    case 1:
        return EXIFOrientation::normal;
    case 2:
        return EXIFOrientation::mirrored;
    case 3:
        return EXIFOrientation::rotate180;
    case 4:
        return EXIFOrientation::mirroredRotate180;
    case 5:
        return EXIFOrientation::mirroredRotate90CCW;
    case 6:
        return EXIFOrientation::rotate90CW;
    case 7:
        return EXIFOrientation::mirroredRotate90CW;
    case 8:
        return EXIFOrientation::rotate90CCW;
    default:
        return EXIFOrientation::unknown;
    }
}

bool isMirrored(EXIFOrientation orientation)
{
    return geometry(orientation).mirrored;
}

bool swapsWidthAndHeight(EXIFOrientation orientation)
{
    return geometry(orientation).swapsWidthAndHeight;
}

int clockwiseQuarterTurns(EXIFOrientation orientation)
{
    return geometry(orientation).quarterTurns;
}

EXIFOrientation rotated(EXIFOrientation orientation, bool clockwise)
{
    const int turns = mod4(clockwiseQuarterTurns(orientation) + (clockwise ? 1 : 3));
    return isMirrored(orientation) ? mirroredCase(turns) : plain(turns);
}

EXIFOrientation orientationTransform(EXIFOrientation from, EXIFOrientation to)
{
    const int a = clockwiseQuarterTurns(from);
    const int b = clockwiseQuarterTurns(to);
    if (isMirrored(from) == isMirrored(to))
        return plain(mod4(b - a));
    return mirroredCase(mod4(b + a));
}

EXIFOrientation orientationFromQuarterTurns(int clockwiseTurns, bool mirrored)
{
    if (clockwiseTurns < 0 || clockwiseTurns > 3)
        return EXIFOrientation::normal;
    return mirrored ? mirroredCase(clockwiseTurns) : plain(clockwiseTurns);
}

} // namespace kestrum
