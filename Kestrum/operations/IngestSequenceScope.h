#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// Whether an ingest numbers its items per source or across all its sources.
KESTRUM_ENUM(IngestSequenceScope, perSource, acrossAllSources)

} // namespace kestrum
