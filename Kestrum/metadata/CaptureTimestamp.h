#pragma once

#include "Kestrum/metadata/FixedOffsetTimeZone.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace kestrum {

// The moment a photo was taken, with the UTC offset text the camera recorded
// beside it ("+02:00"), kept as the file holds it and not validated.
struct CaptureTimestamp {
    QDateTime date{};
    std::optional<QString> utcOffset{};

    // The fixed-offset zone of `utcOffset`: exactly six characters, a sign,
    // two hour digits, a colon and two minute digits (minutes up to 59);
    // anything else, or an offset beyond 18 hours, gives nothing.
    std::optional<FixedOffsetTimeZone> timeZone() const;

    // Same instant, and offset texts both absent or canonically equal.
    friend bool operator==(const CaptureTimestamp& a, const CaptureTimestamp& b);
};

// {"date": <seconds since 2001>, "utcOffset": "+02:00"}; "utcOffset" only
// when present. Decoding requires "date".
void to_json(nlohmann::json& j, const CaptureTimestamp& value);
void from_json(const nlohmann::json& j, CaptureTimestamp& value);

} // namespace kestrum
