#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "Kestrum/stacks/StackMemberCandidate.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kestrum {

// An item's stack fields as read or as planned.
struct RawStackAssignment {
    QString stackID;
    std::optional<std::int64_t> position;

    friend bool operator==(const RawStackAssignment&, const RawStackAssignment&) = default;
};

// One positioned member while the planner builds a stack's order; ordered
// exactly as the stack index orders its members (orderedStackMembers).
using RawStackMemberCandidate = StackMemberCandidate;

// The stack planner's working snapshot of the items. The first four fields
// are fixed once built; the last four are the working copy an edit changes.
struct StackPlanningState {
    // Every given item.
    std::unordered_map<CullableRef, SessionCullable> itemsByRef;
    // Every positioned member: its stack identifier and position as read.
    std::unordered_map<CullableRef, RawStackAssignment> storedAssignments;
    // Every stacked item, with or without a position.
    std::unordered_map<CullableRef, QString> stackIDByRef;
    // Every stacked item under its stack identifier.
    QHash<QString, std::unordered_set<CullableRef>> memberRefsByStackID;
    // Per stack, its positioned members in stack order; no entry for a
    // stack whose members all lack a position.
    QHash<QString, std::vector<CullableRef>> orderedMemberRefsByStackID;
    // The planned stack fields; an item without an entry has none.
    std::unordered_map<CullableRef, RawStackAssignment> plannedAssignments;
    // Items whose fields must be compared with the stored ones even when
    // they end without an entry.
    std::unordered_set<CullableRef> touchedRefs;
    // Stacks whose member list changed.
    QSet<QString> touchedStackIDs;
};

} // namespace kestrum
