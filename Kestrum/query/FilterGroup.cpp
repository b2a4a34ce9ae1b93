#include "Kestrum/query/FilterGroup.h"

#include "Kestrum/core/CanonicalText.h"
#include "Kestrum/core/Json.h"
#include "Kestrum/core/TextCompare.h"

namespace kestrum {

bool operator==(const FilterGroup& a, const FilterGroup& b)
{
    return a.id == b.id && canonicallyEqual(a.tag, b.tag) && a.predicates == b.predicates && a.isNegated == b.isNegated;
}

size_t qHash(const FilterGroup& group, size_t seed) noexcept
{
    seed =
        qHashMulti(seed, group.id, group.tag.has_value(), group.tag ? toNFC(*group.tag) : QString(), group.isNegated);
    return qHashRange(group.predicates.begin(), group.predicates.end(), seed);
}

void to_json(nlohmann::json& j, const FilterGroup& group)
{
    j = nlohmann::json::object();
    putOptional(j, "tag", group.tag);
    auto& predicates = j["predicates"] = nlohmann::json::array();
    for (const FilterPredicate& predicate : group.predicates) {
        // Converted into a complete value, so that a conversion that throws
        // frees what it built.
        nlohmann::json element;
        to_json(element, predicate);
        predicates.push_back(std::move(element));
    }
    if (group.isNegated)
        j["isNegated"] = true;
}

void from_json(const nlohmann::json& j, FilterGroup& group)
{
    group.id = QUuid::createUuid();
    group.tag = optionalField<QString>(j, "tag");
    if (!j.is_object())
        throwTypeMismatch("object", j.type_name());
    const auto found = j.find("predicates");
    if (found == j.end())
        throwKeyNotFound("predicates");
    const nlohmann::json& predicates = *found;
    if (!predicates.is_array())
        throwTypeMismatch("array", predicates.type_name());
    group.predicates.clear();
    group.predicates.reserve(predicates.size());
    for (const auto& predicate : predicates)
        group.predicates.push_back(predicate.get<FilterPredicate>());
    group.isNegated = optionalField<bool>(j, "isNegated").value_or(false);
}

} // namespace kestrum
