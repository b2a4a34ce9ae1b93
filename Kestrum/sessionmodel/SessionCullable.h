#pragma once

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/metadata/CaptureTimestamp.h"
#include "Kestrum/sessionmodel/SharedOptional.h"

#include <QDateTime>

#include <optional>

namespace kestrum {

// One loaded item of a media session: the item as its source listed it, its
// details once they were read, and whether those details are complete.
// Everything above the session (sorting, filtering, stacks, the views)
// works on these values; callers key them by `cullable.ref`.
struct SessionCullable {
    SessionCullable() = default;
    // Without a flag, the details count as complete exactly when they are
    // present; a given flag is kept as it is (also true without details).
    SessionCullable(Cullable cullable, SharedOptional<CullableDetails> details = std::nullopt,
                    std::optional<bool> detailsAreComplete = std::nullopt);

    Cullable cullable;
    // Read as a std::optional; copies of an item share its details until
    // one of them is changed (SharedOptional.h).
    SharedOptional<CullableDetails> details;
    bool detailsAreComplete = false;

    // When the item was captured, with the UTC offset text recorded beside
    // the date when the EXIF data has one. An item with a RAW file takes the
    // RAW file's own EXIF date; any other item its main file's EXIF date,
    // then the IPTC date created, then the XMP create date. Both fall back to
    // the earliest creation date of the item's files other than sidecars.
    // Derived on every call; reads no file.
    std::optional<CaptureTimestamp> captureTimestamp() const;
    // The date of captureTimestamp().
    std::optional<QDateTime> captureDate() const;

    // The loaded metadata; null before it is read or when the item has none.
    const XMPPayload* payload() const;
    // Whether the user rejected the item: its loaded rating is negative.
    bool isRejected() const;

    // All three fields.
    friend bool operator==(const SessionCullable&, const SessionCullable&) = default;
};

} // namespace kestrum
