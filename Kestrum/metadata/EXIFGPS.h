#pragma once

#include <optional>

namespace kestrum {

// A GPS position as an EXIF correction sets it, always as a whole.
struct EXIFGPS {
    double latitude = 0;              // decimal degrees, north positive
    double longitude = 0;             // decimal degrees, east positive
    std::optional<double> altitude{}; // metres, negative below sea level

    friend bool operator==(const EXIFGPS&, const EXIFGPS&) = default;
};

} // namespace kestrum
