#pragma once

#include "Kestrum/model/CullableRef.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace kestrum {

// One requested stack edit. Stacks live only in the items' own metadata
// (their stack identifier and position), so an edit is planned into
// per-item assignments by StackMutationPlanner.
struct StackMutation {
    enum class Kind { create, add, remove, reorder, dissolve, merge };

    // A new stack of exactly these items, in this order.
    struct Create {
        QString stackID;
        std::vector<CullableRef> members;
        friend bool operator==(const Create&, const Create&) = default;
    };
    // Items into an existing stack as one block at an index of its member
    // list; at the end when the index is absent.
    struct Add {
        std::vector<CullableRef> refs;
        QString to;
        std::optional<std::int64_t> atPosition;
        friend bool operator==(const Add&, const Add&) = default;
    };
    // Items out of whatever stack holds them.
    struct Remove {
        std::vector<CullableRef> refs;
        friend bool operator==(const Remove&, const Remove&) = default;
    };
    // Items that share one stack moved to an index within it.
    struct Reorder {
        std::vector<CullableRef> refs;
        std::int64_t toPosition = 0;
        friend bool operator==(const Reorder&, const Reorder&) = default;
    };
    // Every member of a stack unstacked.
    struct Dissolve {
        QString stackID;
        friend bool operator==(const Dissolve&, const Dissolve&) = default;
    };
    // Every positioned member of `source` moved to the end of `target`.
    struct Merge {
        QString source;
        QString target;
        friend bool operator==(const Merge&, const Merge&) = default;
    };

    std::variant<Create, Add, Remove, Reorder, Dissolve, Merge> value;

    static StackMutation create(QString stackID, std::vector<CullableRef> members)
    {
        return {Create{std::move(stackID), std::move(members)}};
    }
    static StackMutation add(std::vector<CullableRef> refs, QString to, std::optional<std::int64_t> atPosition)
    {
        return {Add{std::move(refs), std::move(to), atPosition}};
    }
    static StackMutation remove(std::vector<CullableRef> refs) { return {Remove{std::move(refs)}}; }
    static StackMutation reorder(std::vector<CullableRef> refs, std::int64_t toPosition)
    {
        return {Reorder{std::move(refs), toPosition}};
    }
    static StackMutation dissolve(QString stackID) { return {Dissolve{std::move(stackID)}}; }
    static StackMutation merge(QString source, QString target) { return {Merge{std::move(source), std::move(target)}}; }

    Kind kind() const { return static_cast<Kind>(value.index()); }

    // The mutation's own items: the members of `create`, the refs of `add`,
    // `remove` and `reorder`; none for `dissolve` and `merge`.
    const std::vector<CullableRef>& refs() const;

    friend bool operator==(const StackMutation&, const StackMutation&) = default;
};

} // namespace kestrum
