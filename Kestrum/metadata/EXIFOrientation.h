#pragma once

// The orientation of an image, with the quarter-turn geometry shared by the
// EXIF reader and writers, the crop model, image decoding and the rotate
// commands.
//
// The raw value is the case's position in the list (0 to 8), not the EXIF
// orientation code: exifValue() and orientationFromEXIFValue() convert.

#include "Kestrum/metadata/EXIFEnumCases.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kestrum {

enum class EXIFOrientation : qint64 {
    normal = 0,
    rotate90CW = 1,
    rotate180 = 2,
    rotate90CCW = 3,
    unknown = 4,
    mirrored = 5,
    mirroredRotate90CW = 6,
    mirroredRotate180 = 7,
    mirroredRotate90CCW = 8,
};

constexpr auto exifEnumCases(EXIFOrientation*)
{
    using E = EXIFOrientation;
    return std::array{
        EXIFEnumCase{E::normal, "Normal"},
        EXIFEnumCase{E::rotate90CW, "Rotate 90\u00B0 CW"},
        EXIFEnumCase{E::rotate180, "Rotate 180\u00B0"},
        EXIFEnumCase{E::rotate90CCW, "Rotate 90\u00B0 CCW"},
        EXIFEnumCase{E::unknown, "Unknown"},
        EXIFEnumCase{E::mirrored, "Mirrored"},
        EXIFEnumCase{E::mirroredRotate90CW, "Mirrored, Rotate 90\u00B0 CW"},
        EXIFEnumCase{E::mirroredRotate180, "Mirrored, Rotate 180\u00B0"},
        EXIFEnumCase{E::mirroredRotate90CCW, "Mirrored, Rotate 90\u00B0 CCW"},
    };
}

// All nine orientations in declaration order, `unknown` included.
inline constexpr std::array<EXIFOrientation, 9> allEXIFOrientations{
    EXIFOrientation::normal,
    EXIFOrientation::rotate90CW,
    EXIFOrientation::rotate180,
    EXIFOrientation::rotate90CCW,
    EXIFOrientation::unknown,
    EXIFOrientation::mirrored,
    EXIFOrientation::mirroredRotate90CW,
    EXIFOrientation::mirroredRotate180,
    EXIFOrientation::mirroredRotate90CCW,
};

// The EXIF/TIFF orientation code 1 to 8; `unknown` gives 1.
std::uint32_t exifValue(EXIFOrientation orientation);
// The case of an EXIF orientation code; absent, 0 and codes above 8 give
// `unknown`. Never absent.
EXIFOrientation orientationFromEXIFValue(std::optional<std::uint32_t> exifValue);

bool isMirrored(EXIFOrientation orientation);
bool swapsWidthAndHeight(EXIFOrientation orientation);
// 0 to 3 clockwise quarter turns; `unknown` counts as 0.
int clockwiseQuarterTurns(EXIFOrientation orientation);

// The orientation turned by one quarter turn; mirroring is kept and
// `unknown` turns like `normal`.
EXIFOrientation rotated(EXIFOrientation orientation, bool clockwise);

// The orientation that, applied to an image standing in `from`, gives `to`.
EXIFOrientation orientationTransform(EXIFOrientation from, EXIFOrientation to);

// The case with `clockwiseTurns` (0 to 3) and the mirroring flag; any other
// number of turns gives `normal`, mirrored or not.
EXIFOrientation orientationFromQuarterTurns(int clockwiseTurns, bool mirrored);

} // namespace kestrum
