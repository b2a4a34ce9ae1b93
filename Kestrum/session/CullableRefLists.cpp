#include "Kestrum/session/CullableRefLists.h"

#include <unordered_set>

namespace kestrum {

std::vector<CullableRef> orderedUnion(const std::vector<CullableRef>& first, const std::vector<CullableRef>& second)
{
    std::vector<CullableRef> unique;
    std::unordered_set<CullableRef> seen;
    for (const auto* list : {&first, &second}) {
        for (const auto& ref : *list) {
            if (seen.insert(ref).second)
                unique.push_back(ref);
        }
    }
    return unique;
}

} // namespace kestrum
