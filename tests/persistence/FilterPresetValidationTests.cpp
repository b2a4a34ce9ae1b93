#include "persistence/stores/FilterPresetValidation.h"

#include "Kestrum/query/FilterConfig.h"

#include "tests/support/UTCDateTime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vantrel::persistence;
using kestrum::Comparison;
using kestrum::FilterPredicate;
using vantrel::test::utc;
using Issue = FilterPresetValidationIssue;

namespace {

kestrum::FilterConfig filterValidationConfig(std::vector<std::vector<FilterPredicate>> groups, bool negateLast = false)
{
    kestrum::FilterConfig config;
    for (auto& predicates : groups)
        config.groups.push_back(kestrum::FilterGroup{QUuid::createUuid(), std::nullopt, std::move(predicates), false});
    if (negateLast && !config.groups.empty())
        config.groups.back().isNegated = true;
    return config;
}

} // namespace

TEST(FilterPresetValidation, IssueOfEachPredicateKind)
{
    const QDateTime start = utc(2025, 5, 1, 12);
    const struct {
        const char* label;
        FilterPredicate predicate;
        std::optional<Issue> issue;
    } cases[] = {
        {"blank camera make", FilterPredicate::cameraMake(QStringLiteral("   ")), Issue::requiredValue},
        {"camera make", FilterPredicate::cameraMake(QStringLiteral("Canon")), std::nullopt},
        {"empty extension", FilterPredicate::fileExtension(QString()), Issue::requiredValue},
        {"line-break model", FilterPredicate::cameraModel(QStringLiteral("\n\t")), Issue::requiredValue},
        {"blank serial", FilterPredicate::serialNumber(QStringLiteral(" ")), Issue::requiredValue},
        {"blank lens", FilterPredicate::lensModel(QStringLiteral(" ")), Issue::requiredValue},
        {"blank software", FilterPredicate::software(QStringLiteral(" ")), Issue::requiredValue},
        {"blank keyword", FilterPredicate::keyword(QStringLiteral(" ")), Issue::requiredValue},
        {"blank search",
         FilterPredicate::textSearch(QStringLiteral("  "), kestrum::SearchField::anySearchableField,
                                     kestrum::SearchMatchMode::contains),
         Issue::requiredValue},
        {"zero width", FilterPredicate::imageWidth(Comparison::gt, 0), Issue::positiveValueRequired},
        {"negative height", FilterPredicate::imageHeight(Comparison::lt, -5), Issue::positiveValueRequired},
        {"zero stack position", FilterPredicate::stackPosition(Comparison::eq, 0), Issue::positiveValueRequired},
        {"stack position", FilterPredicate::stackPosition(Comparison::eq, 1), std::nullopt},
        {"zero megapixels", FilterPredicate::megapixels(Comparison::gte, 0.0), Issue::positiveValueRequired},
        {"NaN megapixels", FilterPredicate::megapixels(Comparison::gte, std::nan("")), Issue::positiveValueRequired},
        {"small megapixels", FilterPredicate::megapixels(Comparison::gte, 0.1), std::nullopt},
        {"zero relative days", FilterPredicate::relativeDateRange({0, kestrum::RelativeDateRange::Unit::days}),
         Issue::positiveValueRequired},
        {"relative days", FilterPredicate::relativeDateRange({3, kestrum::RelativeDateRange::Unit::days}),
         std::nullopt},
        {"no date bound", FilterPredicate::dateRange(std::nullopt, std::nullopt), Issue::dateBoundRequired},
        {"end before start", FilterPredicate::dateRange(start, start.addSecs(-1)), Issue::invalidDateRange},
        {"equal bounds", FilterPredicate::dateRange(start, start), std::nullopt},
        {"start only", FilterPredicate::dateRange(start, std::nullopt), std::nullopt},
        {"end only", FilterPredicate::dateRange(std::nullopt, start), std::nullopt},
        {"not blank keyword", FilterPredicate::negation(FilterPredicate::keyword(QString())), Issue::requiredValue},
        {"not flagged", FilterPredicate::negation(FilterPredicate::flagged()), std::nullopt},
        {"zero iso", FilterPredicate::iso(Comparison::eq, 0), std::nullopt},
        {"zero rating", FilterPredicate::rating(Comparison::eq, 0), std::nullopt},
        {"zero aperture", FilterPredicate::aperture(Comparison::eq, 0), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(FilterPresetValidation::issue(c.predicate), c.issue);
    }
}

TEST(FilterPresetValidation, FirstIssueWalksGroupsAndPredicatesInOrder)
{
    EXPECT_EQ(FilterPresetValidation::firstIssue({}), std::nullopt);
    EXPECT_EQ(FilterPresetValidation::firstIssue(filterValidationConfig({{}, {}})), std::nullopt);

    const auto negatedSecond = filterValidationConfig(
        {{FilterPredicate::rating(Comparison::gte, 3)}, {FilterPredicate::imageWidth(Comparison::gt, 0)}}, true);
    EXPECT_EQ(FilterPresetValidation::firstIssue(negatedSecond), Issue::positiveValueRequired);

    const auto several =
        filterValidationConfig({{FilterPredicate::flagged(), FilterPredicate::dateRange(std::nullopt, std::nullopt),
                                 FilterPredicate::keyword(QString())},
                                {FilterPredicate::cameraMake(QString())}});
    EXPECT_EQ(FilterPresetValidation::firstIssue(several), Issue::dateBoundRequired);
}

TEST(FilterPresetValidation, MessagesOfTheIssues)
{
    const struct {
        Issue issue;
        const char* message;
    } cases[] = {
        {Issue::requiredValue, "Enter a value."},
        {Issue::positiveValueRequired, "Enter a value greater than zero."},
        {Issue::dateBoundRequired, "Choose a start or end date."},
        {Issue::invalidDateRange, "The end date must be after the start date."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filterPresetValidationMessage(c.issue), QLatin1String(c.message));
}
