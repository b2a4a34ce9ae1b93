#include "Kestrum/query/FilterConfig.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace kestrum;

namespace {

FilterGroup configGroup(std::optional<QString> tag, std::vector<FilterPredicate> predicates, bool negated = false)
{
    FilterGroup group;
    group.tag = std::move(tag);
    group.predicates = std::move(predicates);
    group.isNegated = negated;
    return group;
}

} // namespace

TEST(FilterConfig, EmptinessAndLookupByTag)
{
    FilterConfig config;
    EXPECT_TRUE(config.isEmpty());
    config.groups = {configGroup("a", {}), configGroup(std::nullopt, {})};
    EXPECT_TRUE(config.isEmpty());
    config.groups.push_back(configGroup("b", {FilterPredicate::flagged()}));
    config.groups.push_back(configGroup("b", {FilterPredicate::hasRaw()}));
    EXPECT_FALSE(config.isEmpty());

    EXPECT_EQ(config.indexOfGroupWithTag("b"), 2u);
    EXPECT_EQ(config.groupWithTag("b"), config.groups[2]);
    EXPECT_EQ(config.indexOfGroupWithTag("missing"), std::nullopt);
    EXPECT_EQ(config.groupWithTag("missing"), std::nullopt);
    // Tags compare as texts, composed or not; an untagged group has no tag.
    config.groups.push_back(configGroup(QStringLiteral("caf\u00e9"), {}));
    EXPECT_EQ(config.indexOfGroupWithTag(QStringLiteral("cafe\u0301")), 4u);
    EXPECT_EQ(config.indexOfGroupWithTag(""), std::nullopt);
}

TEST(FilterConfig, SetPredicatesReplacesTheFirstTaggedGroup)
{
    FilterConfig config;
    config.groups = {configGroup("other", {FilterPredicate::hasRaw()}),
                     configGroup("toolbarRating", {FilterPredicate::rating(Comparison::gte, 1)}, true),
                     configGroup("toolbarRating", {FilterPredicate::rejected()})};
    const FilterConfig before = config;

    config.setPredicates({FilterPredicate::rating(Comparison::gte, 4)}, "toolbarRating");
    ASSERT_EQ(config.groups.size(), 3u);
    EXPECT_EQ(config.groups[1].id, before.groups[1].id);
    EXPECT_TRUE(config.groups[1].isNegated);
    EXPECT_EQ(config.groups[1].predicates, std::vector{FilterPredicate::rating(Comparison::gte, 4)});
    EXPECT_EQ(config.groups[0], before.groups[0]);
    EXPECT_EQ(config.groups[2], before.groups[2]);

    // A tag without a group appends one at the end.
    config.setPredicates({FilterPredicate::flagged()}, "toolbarFlag");
    ASSERT_EQ(config.groups.size(), 4u);
    EXPECT_EQ(config.groups[3].tag, "toolbarFlag");
    EXPECT_FALSE(config.groups[3].isNegated);
    EXPECT_FALSE(config.groups[3].id.isNull());

    // An empty list removes every group with the tag, and nothing else.
    config.setPredicates({}, "toolbarRating");
    ASSERT_EQ(config.groups.size(), 2u);
    EXPECT_EQ(config.groups[0], before.groups[0]);
    EXPECT_EQ(config.groups[1].tag, "toolbarFlag");

    const FilterConfig unchanged = config;
    config.setPredicates({}, "nobody");
    EXPECT_EQ(config, unchanged);
}

TEST(FilterConfig, TogglePredicate)
{
    FilterConfig config;
    const auto red = FilterPredicate::colorLabel(ColorLabel::red);
    const auto blue = FilterPredicate::colorLabel(ColorLabel::blue);
    config.groups = {configGroup("other", {red})};

    config.togglePredicate(red, "toolbarColorLabel");
    ASSERT_EQ(config.groups.size(), 2u);
    const QUuid firstID = config.groups[1].id;
    EXPECT_EQ(config.groups[1].predicates, std::vector{red});

    config.togglePredicate(blue, "toolbarColorLabel");
    EXPECT_EQ(config.groups[1].predicates, (std::vector{red, blue}));
    config.togglePredicate(red, "toolbarColorLabel");
    EXPECT_EQ(config.groups[1].predicates, std::vector{blue});
    EXPECT_EQ(config.groups[1].id, firstID);

    // Toggling the only predicate removes the group; once more appends a
    // new group with a fresh id.
    config.togglePredicate(blue, "toolbarColorLabel");
    ASSERT_EQ(config.groups.size(), 1u);
    EXPECT_EQ(config.groups[0].tag, "other");
    config.togglePredicate(blue, "toolbarColorLabel");
    ASSERT_EQ(config.groups.size(), 2u);
    EXPECT_NE(config.groups[1].id, firstID);

    // With two groups of one tag only the first one changes.
    config.groups.push_back(configGroup("toolbarColorLabel", {red}));
    config.togglePredicate(red, "toolbarColorLabel");
    EXPECT_EQ(config.groups[1].predicates, (std::vector{blue, red}));
    EXPECT_EQ(config.groups[2].predicates, std::vector{red});
}

TEST(FilterConfig, RemovingGroups)
{
    FilterConfig config;
    config.groups = {configGroup("stats.rating", {FilterPredicate::flagged()}), configGroup("keep", {}),
                     configGroup("stats.rating", {}), configGroup(std::nullopt, {FilterPredicate::hasRaw()})};
    const QUuid keptID = config.groups[1].id;
    const QUuid untaggedID = config.groups[3].id;
    config.removeGroupsWithTag("stats.rating");
    ASSERT_EQ(config.groups.size(), 2u);
    EXPECT_EQ(config.groups[0].id, keptID);
    EXPECT_EQ(config.groups[1].id, untaggedID);

    config.removeGroup(untaggedID);
    ASSERT_EQ(config.groups.size(), 1u);
    config.removeGroup(QUuid::createUuid());
    ASSERT_EQ(config.groups.size(), 1u);
    config.removeAllGroups();
    EXPECT_TRUE(config.groups.empty());
}

TEST(FilterConfig, EqualityAndHashing)
{
    const auto group = configGroup("t", {FilterPredicate::keyword(QStringLiteral("caf\u00e9"))});
    FilterGroup same = group;
    same.predicates = {FilterPredicate::keyword(QStringLiteral("cafe\u0301"))};
    EXPECT_EQ(group, same);
    EXPECT_EQ(qHash(group), qHash(same));

    FilterGroup otherID = group;
    otherID.id = QUuid::createUuid();
    EXPECT_NE(group, otherID);
    FilterGroup negated = group;
    negated.isNegated = true;
    EXPECT_NE(group, negated);
    FilterGroup untagged = group;
    untagged.tag = std::nullopt;
    EXPECT_NE(group, untagged);

    const FilterConfig a{{group}};
    const FilterConfig b{{same}};
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<FilterConfig>()(a), std::hash<FilterConfig>()(b));
    EXPECT_NE(a, (FilterConfig{{otherID}}));
}
