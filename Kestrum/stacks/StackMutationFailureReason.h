#pragma once

#include "Kestrum/core/EnumNames.h"

namespace kestrum {

// Why a stack edit cannot be made. `detailsHydrationIncomplete` comes from
// the media session (items whose details are still being read), never from
// the planner.
KESTRUM_ENUM(StackMutationFailureReason, duplicateRefs, emptyInput, tooFewMembers, emptyStackID, stackAlreadyExists,
             stackNotFound, notLoaded, detailsUnavailable, detailsHydrationIncomplete, refsNotInSameStack,
             refNotStacked, sameSourceAndTargetStack)

} // namespace kestrum
