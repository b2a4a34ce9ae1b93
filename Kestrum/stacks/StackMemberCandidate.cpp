#include "Kestrum/stacks/StackMemberCandidate.h"

#include "Kestrum/core/TextCompare.h"

#include <algorithm>

namespace kestrum {

std::vector<CullableRef> orderedStackMembers(std::vector<StackMemberCandidate> candidates)
{
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const StackMemberCandidate& a, const StackMemberCandidate& b) {
                         if (a.position != b.position)
                             return a.position < b.position;
                         return localizedStandardLess(a.ref.rawValue, b.ref.rawValue);
                     });
    std::vector<CullableRef> refs;
    refs.reserve(candidates.size());
    for (auto& candidate : candidates)
        refs.push_back(std::move(candidate.ref));
    return refs;
}

} // namespace kestrum
