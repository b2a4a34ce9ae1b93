#pragma once

#include "Kestrum/metadata/EXIFData.h"

namespace vantrel {

// A rotation asked for and not yet confirmed by the item's reloaded
// orientation; `isPersisted` once it was written to the file or sidecar.
struct PendingRotation {
    kestrum::EXIFData::Orientation target = kestrum::EXIFData::Orientation::normal;
    bool isPersisted = false;

    friend bool operator==(const PendingRotation&, const PendingRotation&) = default;
};

} // namespace vantrel
