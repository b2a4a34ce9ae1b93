#pragma once

#include "Kestrum/core/EnumNames.h"

#include <array>

namespace kestrum {

// How the DNG converter compresses the image data. Stored, and shown, as its
// raw value: "Lossless", "Uncompressed", "Linear".
enum class DNGCompression { lossless, uncompressed, linear };

constexpr auto kestrumEnumCases(DNGCompression*)
{
    return std::array{EnumCase{DNGCompression::lossless, "Lossless"},
                      EnumCase{DNGCompression::uncompressed, "Uncompressed"},
                      EnumCase{DNGCompression::linear, "Linear"}};
}

} // namespace kestrum
