#pragma once

#include "Kestrum/model/CullableRef.h"

#include <QString>

#include <optional>
#include <vector>

namespace kestrum {

// One stack: its identifier as stored in the members' metadata, and the
// members in stack order.
struct CullableStack {
    QString id;
    std::vector<CullableRef> memberRefs;

    std::optional<CullableRef> firstMemberRef() const
    {
        return memberRefs.empty() ? std::nullopt : std::optional<CullableRef>(memberRefs.front());
    }

    friend bool operator==(const CullableStack&, const CullableStack&) = default;
};

} // namespace kestrum
