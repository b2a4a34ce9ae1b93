#pragma once

#include "Kestrum/query/FilterGroup.h"

#include <QString>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace kestrum {

// Which items a tab shows: an item passes when it passes every group that
// holds a predicate. Groups without predicates, and no groups, let every
// item pass.
//
// Each control keeps its own groups apart by tag and edits only those;
// tags compare by text, and a group without a tag matches no tag.
struct FilterConfig {
    std::vector<FilterGroup> groups;

    // No group holds a predicate.
    bool isEmpty() const;

    // A copy of the first group with the tag.
    std::optional<FilterGroup> groupWithTag(const QString& tag) const;
    std::optional<std::size_t> indexOfGroupWithTag(const QString& tag) const;

    // Gives the first group with the tag these predicates (its id, tag and
    // negation stay), or appends a new group with them; an empty list
    // removes every group with the tag instead.
    void setPredicates(std::vector<FilterPredicate> predicates, const QString& tag);

    // Removes the predicate from the first group with the tag when it holds
    // an equal one (and the group when that leaves it empty), else appends
    // it there; appends a new group holding only it when no group has the
    // tag.
    void togglePredicate(const FilterPredicate& predicate, const QString& tag);

    void removeGroupsWithTag(const QString& tag);
    // Removes every group with the id.
    void removeGroup(const QUuid& id);
    void removeAllGroups() { groups.clear(); }

    friend bool operator==(const FilterConfig&, const FilterConfig&) = default;
};

size_t qHash(const FilterConfig& config, size_t seed = 0) noexcept;

// {"groups": […]}; "groups" is required on read. A predicate that fails to
// decode fails the whole filter.
void to_json(nlohmann::json& j, const FilterConfig& config);
void from_json(const nlohmann::json& j, FilterConfig& config);

} // namespace kestrum

template <> struct std::hash<kestrum::FilterConfig> {
    size_t operator()(const kestrum::FilterConfig& config) const noexcept { return kestrum::qHash(config); }
};
