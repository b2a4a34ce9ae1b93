#pragma once

#include "Kestrum/query/FilterPredicate.h"

#include <QString>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace kestrum {

// Alternatives of a filter: an item passes the group when one of its
// predicates holds, or, for a negated group, when none does. `tag` names the
// control that owns the group, so that each control edits only its own.
struct FilterGroup {
    QUuid id = QUuid::createUuid();
    std::optional<QString> tag;
    std::vector<FilterPredicate> predicates;
    bool isNegated = false;

    // Every field, the id included; tags by canonical equivalence.
    friend bool operator==(const FilterGroup& a, const FilterGroup& b);
};

size_t qHash(const FilterGroup& group, size_t seed = 0) noexcept;

// {"tag": …, "predicates": […], "isNegated": true}: "tag" only when there
// is one, "isNegated" only when true. The id is not stored: a decoded group
// gets a fresh one.
void to_json(nlohmann::json& j, const FilterGroup& group);
void from_json(const nlohmann::json& j, FilterGroup& group);

} // namespace kestrum

template <> struct std::hash<kestrum::FilterGroup> {
    size_t operator()(const kestrum::FilterGroup& group) const noexcept { return kestrum::qHash(group); }
};
