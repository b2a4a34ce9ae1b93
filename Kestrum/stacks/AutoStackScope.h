#pragma once

#include "Kestrum/model/CullableRef.h"

#include <unordered_set>
#include <variant>
#include <vector>

namespace kestrum {

// Which items automatic stacking considers.
struct AutoStackScope {
    enum class Kind { selected, visible, surrounding, all };

    // The items whose ref is in the set, in item-list order.
    struct Selected {
        std::unordered_set<CullableRef> refs;
        friend bool operator==(const Selected&, const Selected&) = default;
    };
    // The listed items in list order; refs without an item are skipped.
    struct Visible {
        std::vector<CullableRef> refs;
        friend bool operator==(const Visible&, const Visible&) = default;
    };
    // All items; the proposal is at most the one group around the target.
    struct Surrounding {
        CullableRef target;
        friend bool operator==(const Surrounding&, const Surrounding&) = default;
    };
    struct All {
        friend bool operator==(const All&, const All&) = default;
    };

    std::variant<Selected, Visible, Surrounding, All> value;

    static AutoStackScope selected(std::unordered_set<CullableRef> refs) { return {Selected{std::move(refs)}}; }
    static AutoStackScope visible(std::vector<CullableRef> refs) { return {Visible{std::move(refs)}}; }
    static AutoStackScope surrounding(CullableRef target) { return {Surrounding{std::move(target)}}; }
    static AutoStackScope all() { return {All{}}; }

    Kind kind() const { return static_cast<Kind>(value.index()); }

    friend bool operator==(const AutoStackScope&, const AutoStackScope&) = default;
};

} // namespace kestrum
