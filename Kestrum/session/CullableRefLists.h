#pragma once

#include "Kestrum/model/CullableRef.h"

#include <vector>

namespace kestrum {

// The refs of `first` and then `second`, each once, in order of first
// appearance; repeats within `first` are dropped as well.
std::vector<CullableRef> orderedUnion(const std::vector<CullableRef>& first, const std::vector<CullableRef>& second);

// The `ref` of each element (an update, a request), in order, repeats kept.
template <typename Element> std::vector<CullableRef> refsOf(const std::vector<Element>& elements)
{
    std::vector<CullableRef> refs;
    refs.reserve(elements.size());
    for (const auto& element : elements)
        refs.push_back(element.ref);
    return refs;
}

} // namespace kestrum
