#include "persistence/stores/FilterPresetValidation.h"

#include "Kestrum/query/FilterConfig.h"

namespace vantrel::persistence::FilterPresetValidation {

std::optional<FilterPresetValidationIssue> firstIssue(const kestrum::FilterConfig& config)
{
    for (const kestrum::FilterGroup& group : config.groups)
        for (const kestrum::FilterPredicate& predicate : group.predicates)
            if (const auto found = issue(predicate))
                return found;
    return std::nullopt;
}

std::optional<FilterPresetValidationIssue> issue(const kestrum::FilterPredicate& predicate)
{
    using Kind = kestrum::FilterPredicate::Kind;
    switch (predicate.kind()) {
    case Kind::fileExtension:
    case Kind::cameraMake:
    case Kind::cameraModel:
    case Kind::serialNumber:
    case Kind::lensModel:
    case Kind::software:
    case Kind::keyword:
        if (predicate.text()->trimmed().isEmpty())
            return FilterPresetValidationIssue::requiredValue;
        return std::nullopt;
    case Kind::textSearch:
        if (predicate.textSearchTerms()->query.trimmed().isEmpty())
            return FilterPresetValidationIssue::requiredValue;
        return std::nullopt;
    case Kind::imageWidth:
    case Kind::imageHeight:
    case Kind::stackPosition:
        if (predicate.integerComparison()->value <= 0)
            return FilterPresetValidationIssue::positiveValueRequired;
        return std::nullopt;
    case Kind::megapixels:
        if (!(predicate.realComparison()->value > 0))
            return FilterPresetValidationIssue::positiveValueRequired;
        return std::nullopt;
    case Kind::relativeDateRange:
        if (predicate.relativeDateRangeValue()->value <= 0)
            return FilterPresetValidationIssue::positiveValueRequired;
        return std::nullopt;
    case Kind::dateRange: {
        const auto& bounds = *predicate.dateBounds();
        if (!bounds.start && !bounds.end)
            return FilterPresetValidationIssue::dateBoundRequired;
        if (bounds.start && bounds.end && *bounds.end < *bounds.start)
            return FilterPresetValidationIssue::invalidDateRange;
        return std::nullopt;
    }
    case Kind::negation:
        return issue(*predicate.inner());
    default:
        return std::nullopt;
    }
}

} // namespace vantrel::persistence::FilterPresetValidation
