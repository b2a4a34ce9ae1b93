#include "Kestrum/query/SearchMatchMode.h"

#include "tests/Kestrum/query/FilterTestItems.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(SearchMatchMode, StoredNamesInOrder)
{
    std::vector<QString> names;
    for (const auto& c : enumCases<SearchMatchMode>())
        names.push_back(toString(c.value));
    EXPECT_EQ(names, (std::vector<QString>{"contains", "containsAll", "containsWords", "matchesAny", "doesNotContain",
                                           "startsWith", "endsWith"}));
    EXPECT_EQ(enumFromString<SearchMatchMode>(u"containsWords"), SearchMatchMode::containsWords);
    EXPECT_EQ(enumFromString<SearchMatchMode>(u"ContainsWords"), std::nullopt);
}

TEST(SearchMatchMode, MatchesOneText)
{
    using M = SearchMatchMode;
    const QString decomposedCafe = QStringLiteral("Cafe\u0301");
    struct Case {
        const char* what;
        QString text;
        QString query;
        M mode;
        bool expected;
    };
    const Case cases[] = {
        {"contains ignores case", "Sunny beach day", "BEACH", M::contains, true},
        {"contains a run", "racecar", "car", M::contains, true},
        {"contains misses", "Sunny day", "beach", M::contains, false},
        {"contains keeps accents", "Café", "cafe", M::contains, false},
        {"contains treats composed and decomposed alike", decomposedCafe, "café", M::contains, true},
        {"contains never splits a letter from its accent", decomposedCafe, "cafe", M::contains, false},
        {"contains keeps punctuation", "sun-set", "sunset", M::contains, false},
        {"contains keeps widths", "ＡＢＣ", "abc", M::contains, false},
        {"contains lower-cases without the locale", "İstanbul", "i̇stanbul", M::contains, true},
        {"doesNotContain", "Sunny beach day", "beach", M::doesNotContain, false},
        {"doesNotContain without the query", "Sunny day", "beach", M::doesNotContain, true},
        {"containsAll every word", "A car painted red", "red car", M::containsAll, true},
        {"containsAll lacks one word", "A red bus", "red car", M::containsAll, false},
        {"containsAll splits at spaces only", "red car", "red\tcar", M::containsAll, false},
        {"containsAll drops empty pieces", "red car", "  red   car ", M::containsAll, true},
        {"containsAll without words matches", "anything", "   ", M::containsAll, true},
        {"containsWords one word suffices", "A red bus", "red car", M::containsWords, true},
        {"containsWords both", "A car painted red", "red car", M::containsWords, true},
        {"containsWords wants whole words", "racecar", "car", M::containsWords, false},
        {"containsWords splits at punctuation", "the car-park", "car", M::containsWords, true},
        {"containsWords never holds a hyphen", "sun-set", "sun-set", M::containsWords, false},
        {"containsWords keeps marks inside words", decomposedCafe + " open", "café", M::containsWords, true},
        {"containsWords keeps numbers", "Route 66 trip", "66", M::containsWords, true},
        {"containsWords without words", "anything", " ", M::containsWords, false},
        {"matchesAny one term", "Kyoto", "tokyo, kyoto\nosaka", M::matchesAny, true},
        {"matchesAny no term", "Nara", "tokyo, kyoto\nosaka", M::matchesAny, false},
        {"matchesAny trims spaces and tabs", "Kyoto", "tokyo,\t kyoto \t", M::matchesAny, true},
        {"matchesAny CR LF is no separator", "Kyoto", "tokyo\r\nkyoto", M::matchesAny, false},
        {"matchesAny LF separates", "Kyoto", "tokyo\nkyoto", M::matchesAny, true},
        {"matchesAny without terms", "anything", " , ,\n", M::matchesAny, true},
        {"startsWith", "Café", "ca", M::startsWith, true},
        {"startsWith keeps accents", "Café", "cafe", M::startsWith, false},
        {"startsWith decomposed keeps accents", decomposedCafe, "cafe", M::startsWith, false},
        {"startsWith decomposed query", "Café", "cafe\u0301", M::startsWith, true},
        {"endsWith", "Sunny beach", "BEACH", M::endsWith, true},
        {"endsWith misses", "Sunny beach day", "beach", M::endsWith, false},
        {"endsWith never splits a letter", decomposedCafe, "e", M::endsWith, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(matches(c.text, c.query, c.mode), c.expected);
    }
}

TEST(SearchMatchMode, OutcomeOverAnItemsTexts)
{
    using M = SearchMatchMode;
    const std::vector<QString> keywords{"Dog", "Cat"};
    EXPECT_EQ(outcome(keywords, "dog", M::contains), FilterOutcome::match);
    EXPECT_EQ(outcome(keywords, "bird", M::contains), FilterOutcome::noMatch);
    EXPECT_EQ(outcome({}, "dog", M::contains), FilterOutcome::noMatch);
    // doesNotContain holds only when no text holds the query.
    EXPECT_EQ(outcome(keywords, "dog", M::doesNotContain), FilterOutcome::noMatch);
    EXPECT_EQ(outcome(keywords, "bird", M::doesNotContain), FilterOutcome::match);
    EXPECT_EQ(outcome({}, "dog", M::doesNotContain), FilterOutcome::match);
    // A query without terms matches any text, but not an item without texts.
    EXPECT_EQ(outcome(keywords, ",", M::matchesAny), FilterOutcome::match);
    EXPECT_EQ(outcome({}, ",", M::matchesAny), FilterOutcome::noMatch);
}
