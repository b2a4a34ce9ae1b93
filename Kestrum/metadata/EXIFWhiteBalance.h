#pragma once

#include "Kestrum/metadata/EXIFEnumCases.h"

#include <array>

namespace kestrum {

// EXIF WhiteBalance; the raw value is the tag value.
enum class EXIFWhiteBalance : qint64 {
    automatic = 0, // the "auto" case ("auto" is a C++ keyword)
    manual = 1,
};

constexpr auto exifEnumCases(EXIFWhiteBalance*)
{
    using E = EXIFWhiteBalance;
    return std::array{
        EXIFEnumCase{E::automatic, "Auto"},
        EXIFEnumCase{E::manual, "Manual"},
    };
}

} // namespace kestrum
