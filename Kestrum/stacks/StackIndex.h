#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/stacks/CullableStack.h"

#include <QHash>
#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

namespace kestrum {

// The valid stacks of a list of items, derived from each item's stack
// identifier and position. A valid stack has at least two positioned
// members, one of them at position 0; items whose identifier forms no
// valid stack are in neither table. Rebuilt whenever needed, never edited.
struct StackIndex {
    QHash<QString, CullableStack> stacksByID;
    std::unordered_map<CullableRef, QString> stackIDByRef;

    StackIndex() = default;
    explicit StackIndex(const std::vector<SessionCullable>& items);

    // The whole stack holding `ref`; nothing when it is in none.
    std::optional<CullableStack> stack(const CullableRef& ref) const;

    friend bool operator==(const StackIndex&, const StackIndex&) = default;
};

} // namespace kestrum
