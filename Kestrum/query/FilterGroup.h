#pragma once

#include "Kestrum/query/FilterPredicate.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace kestrum {

// Alternatives of a filter: an item passes the group when one of its
// predicates holds, or, for a negated group, when none does. `tag` names the
// control that owns the group.
struct FilterGroup {
    QUuid id = QUuid::createUuid();
    std::optional<QString> tag;
    std::vector<FilterPredicate> predicates;
    bool isNegated = false;

    friend bool operator==(const FilterGroup&, const FilterGroup&) = default;
};

} // namespace kestrum
