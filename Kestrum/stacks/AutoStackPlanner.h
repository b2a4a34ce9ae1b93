#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/stacks/AutoStackExistingStackPolicy.h"
#include "Kestrum/stacks/AutoStackProposal.h"
#include "Kestrum/stacks/AutoStackScope.h"

#include <cstdint>
#include <vector>

namespace kestrum {

// Proposes stacks from capture times: items shot in quick succession, each
// within `timeGap` seconds of the previous one, form one group. Changes
// nothing; pure.
class AutoStackPlanner {
public:
    AutoStackPlanner() = delete;

    // The capture date of an item is the EXIF date of its main file (date
    // taken, else date digitized; the recorded UTC offset plays no part);
    // undated items take no part. Two neighbours in capture order join when
    // the later lies at most `gap` seconds after the earlier. Groups smaller
    // than `minimumSize` (values below 2 count as 2) are dropped. With the
    // `exclude` policy, members of valid stacks (StackIndex) are left out.
    // The items carry distinct refs.
    static AutoStackProposal propose(const std::vector<SessionCullable>& items, const AutoStackScope& scope,
                                     std::int64_t minimumSize, AutoStackExistingStackPolicy existingStackPolicy,
                                     double gap);
};

} // namespace kestrum
