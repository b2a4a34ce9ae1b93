#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// How a Velloset manifest's membership is kept: set once at capture
// ("fixed") or following a filter preset ("liveFilter").
KESTRUM_ENUM(MetadataSnapshotMembershipMode, fixed, liveFilter)

} // namespace kestrum
