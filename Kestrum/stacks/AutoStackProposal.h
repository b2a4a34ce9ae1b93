#pragma once

#include "Kestrum/model/CullableRef.h"

#include <cstddef>
#include <vector>

namespace kestrum {

// The stacks automatic stacking proposes: in ascending time order, each
// group's refs in ascending capture order.
struct AutoStackProposal {
    std::vector<std::vector<CullableRef>> groups;

    bool isEmpty() const { return groups.empty(); }
    std::size_t itemCount() const
    {
        std::size_t count = 0;
        for (const auto& group : groups)
            count += group.size();
        return count;
    }

    friend bool operator==(const AutoStackProposal&, const AutoStackProposal&) = default;
};

} // namespace kestrum
