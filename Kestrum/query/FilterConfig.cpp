#include "Kestrum/query/FilterConfig.h"

#include "Kestrum/core/CanonicalText.h"
#include "Kestrum/core/Json.h"

#include <algorithm>

namespace kestrum {

namespace {

bool hasFilterTag(const FilterGroup& group, const QString& tag)
{
    return group.tag && canonicallyEqual(*group.tag, tag);
}

FilterGroup newTaggedGroup(const QString& tag, std::vector<FilterPredicate> predicates)
{
    FilterGroup group;
    group.id = QUuid::createUuid();
    group.tag = tag;
    group.predicates = std::move(predicates);
    return group;
}

} // namespace

bool FilterConfig::isEmpty() const
{
    return std::all_of(groups.begin(), groups.end(), [](const FilterGroup& group) { return group.predicates.empty(); });
}

std::optional<FilterGroup> FilterConfig::groupWithTag(const QString& tag) const
{
    const auto index = indexOfGroupWithTag(tag);
    if (!index)
        return std::nullopt;
    return groups[*index];
}

std::optional<std::size_t> FilterConfig::indexOfGroupWithTag(const QString& tag) const
{
    for (std::size_t index = 0; index < groups.size(); ++index) {
        if (hasFilterTag(groups[index], tag))
            return index;
    }
    return std::nullopt;
}

void FilterConfig::setPredicates(std::vector<FilterPredicate> predicates, const QString& tag)
{
    if (predicates.empty()) {
        removeGroupsWithTag(tag);
        return;
    }
    if (const auto index = indexOfGroupWithTag(tag))
        groups[*index].predicates = std::move(predicates);
    else
        groups.push_back(newTaggedGroup(tag, std::move(predicates)));
}

void FilterConfig::togglePredicate(const FilterPredicate& predicate, const QString& tag)
{
    const auto index = indexOfGroupWithTag(tag);
    if (!index) {
        groups.push_back(newTaggedGroup(tag, {predicate}));
        return;
    }
    auto& predicates = groups[*index].predicates;
    const auto found = std::find(predicates.begin(), predicates.end(), predicate);
    if (found == predicates.end()) {
        predicates.push_back(predicate);
        return;
    }
    predicates.erase(found);
    if (predicates.empty())
        groups.erase(groups.begin() + std::ptrdiff_t(*index));
}

void FilterConfig::removeGroupsWithTag(const QString& tag)
{
    std::erase_if(groups, [&](const FilterGroup& group) { return hasFilterTag(group, tag); });
}

void FilterConfig::removeGroup(const QUuid& id)
{
    std::erase_if(groups, [&](const FilterGroup& group) { return group.id == id; });
}

size_t qHash(const FilterConfig& config, size_t seed) noexcept
{
    return qHashRange(config.groups.begin(), config.groups.end(), seed);
}

void to_json(nlohmann::json& j, const FilterConfig& config)
{
    j = nlohmann::json::object();
    auto& groups = j["groups"] = nlohmann::json::array();
    for (const FilterGroup& group : config.groups) {
        // Converted into a complete value, so that a conversion that throws
        // frees what it built.
        nlohmann::json element;
        to_json(element, group);
        groups.push_back(std::move(element));
    }
}

void from_json(const nlohmann::json& j, FilterConfig& config)
{
    if (!j.is_object())
        throwTypeMismatch("object", j.type_name());
    const auto found = j.find("groups");
    if (found == j.end())
        throwKeyNotFound("groups");
    const nlohmann::json& groups = *found;
    if (!groups.is_array())
        throwTypeMismatch("array", groups.type_name());
    config.groups.clear();
    config.groups.reserve(groups.size());
    for (const auto& group : groups)
        config.groups.push_back(group.get<FilterGroup>());
}

} // namespace kestrum
