#pragma once

#include "Kestrum/metadata/AltLang.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace kestrum {

// A location (IPTC Extension Location structure). Every field is optional
// and stored unchanged: no range or consistency check applies.
struct IPTCLocation {
    std::optional<QString> city{};
    std::optional<QString> countryCode{};
    std::optional<QString> countryName{};
    std::optional<QString> provinceState{};
    std::optional<QString> sublocation{};
    std::optional<QString> worldRegion{};
    std::optional<double> gpsLatitude{};               // decimal degrees, south negative
    std::optional<double> gpsLongitude{};              // decimal degrees, west negative
    std::optional<double> gpsAltitude{};               // metres
    std::optional<qint64> gpsAltitudeRef{};            // 0 above sea level, 1 below
    std::optional<QString> locationId{};               // a single identifier (the first one read from XMP)
    std::optional<std::vector<QString>> locationIds{}; // all identifiers, in order
    std::optional<AltLang> locationName{};

    // Whether any text (an empty one counts), latitude, longitude, a
    // non-empty identifier list or a name with content is present. The
    // altitude and its reference alone are no content.
    bool hasContent() const;

    // Whether both latitude and longitude are present.
    bool hasCoordinates() const;
};

// Field by field: texts by Unicode canonical equivalence, reals by IEEE
// equality, lists element by element in order.
bool operator==(const IPTCLocation& a, const IPTCLocation& b);

// Keyed by field name; absent fields are omitted, and a missing key or a
// null reads as absent. Decoding throws DecodingError on a wrong shape.
void to_json(nlohmann::json& j, const IPTCLocation& value);
void from_json(const nlohmann::json& j, IPTCLocation& value);

} // namespace kestrum
