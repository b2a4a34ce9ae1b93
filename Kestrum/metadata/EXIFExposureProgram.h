#pragma once

#include "Kestrum/metadata/EXIFEnumCases.h"

#include <array>

namespace kestrum {

// EXIF ExposureProgram; the raw value is the tag value.
enum class EXIFExposureProgram : qint64 {
    notDefined = 0,
    manual = 1,
    normalProgram = 2,
    aperturePriority = 3,
    shutterPriority = 4,
    creative = 5,
    action = 6,
    portrait = 7,
    landscape = 8,
    bulb = 9,
};

constexpr auto exifEnumCases(EXIFExposureProgram*)
{
    using E = EXIFExposureProgram;
    return std::array{
        EXIFEnumCase{E::notDefined, "Not Defined"},
        EXIFEnumCase{E::manual, "Manual"},
        EXIFEnumCase{E::normalProgram, "Program"},
        EXIFEnumCase{E::aperturePriority, "Aperture Priority"},
        EXIFEnumCase{E::shutterPriority, "Shutter Priority"},
        EXIFEnumCase{E::creative, "Creative"},
        EXIFEnumCase{E::action, "Action"},
        EXIFEnumCase{E::portrait, "Portrait"},
        EXIFEnumCase{E::landscape, "Landscape"},
        EXIFEnumCase{E::bulb, "Bulb"},
    };
}

} // namespace kestrum
