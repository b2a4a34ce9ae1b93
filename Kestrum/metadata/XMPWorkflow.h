#pragma once

#include "Kestrum/model/ColorLabel.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace kestrum {

// The workflow block of an item's metadata: the XMP basic rating, label,
// creator tool and dates, and the software agent of the last history entry.
// Every field is optional; absent is a state of its own.
struct XMPWorkflow {
    // As XMP stores it: 1 to 5 stars, 0 for none, -1 for rejected. Any
    // integer is kept as given.
    std::optional<std::int64_t> rating;
    // `none` is an empty label text; absent is no label (or an unknown text).
    std::optional<ColorLabel> label;
    std::optional<QString> creatorTool;
    std::optional<QString> softwareAgent;
    std::optional<QDateTime> createDate;
    std::optional<QDateTime> modifyDate;
    std::optional<QDateTime> metadataDate;

    // Dates compare as points in time.
    // Texts compare by canonical equivalence.
    friend bool operator==(const XMPWorkflow&, const XMPWorkflow&);
};

// Keys "rating", "label", "creatorTool", "softwareAgent", "createDate",
// "modifyDate", "metadataDate"; absent fields write no key. Decoding reads a
// missing key or null as absent, ignores other keys and throws
// DecodingError for a value of the wrong shape (a non-integer rating, a label
// text that is no raw value).
void to_json(nlohmann::json& json, const XMPWorkflow& workflow);
void from_json(const nlohmann::json& json, XMPWorkflow& workflow);

} // namespace kestrum
