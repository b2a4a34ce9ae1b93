#include "Kestrum/templates/CodeReplacementFile.h"
#include "Kestrum/templates/CodeReplacementTable.h"
#include "Kestrum/templates/TemplatePattern.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

CodeReplacementTable teams()
{
    return CodeReplacementTable::parse(QStringLiteral("Teams"), "07\tSeven\tRed\nNYY\tYankees\n");
}

} // namespace

TEST(CodeReplacementTable, ParsesCodeReferences)
{
    using Ref = CodeReplacementTable::CodeReference;
    struct Case {
        QString text;
        std::optional<Ref> expected;
    };
    const Case cases[] = {
        {"07", Ref{"07", 1}},
        {"07#2", Ref{"07", 2}},
        {"07#+2", Ref{"07", 2}},
        {"07#0", Ref{"07", 0}},
        {"07#-3", Ref{"07", -3}},
        {"a:b#2", Ref{"a:b", 2}},
        {"", std::nullopt},
        {"07#", std::nullopt},
        {"07#x", std::nullopt},
        {"07# 2", std::nullopt},
        {"07#99999999999999999999", std::nullopt},
        {"#2", std::nullopt},
        {"a#b#2", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CodeReplacementTable::parseCodeReference(c.text), c.expected);
    }
}

TEST(CodeReplacementTable, ExpandsTemplateTokens)
{
    const auto lowerTeams = CodeReplacementTable::parse(QStringLiteral("Teams"), "12\tTwelve\n");
    const auto other = CodeReplacementTable::parse(QStringLiteral("Other"), "12\tZwoelf\n");
    const std::vector<CodeReplacementTable> tables{teams(), CodeReplacementTable::parse(std::nullopt, "07\tX\n")};
    struct Case {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {"{CodeReplacement:Teams:07}", "Seven"},
        {"a{CodeReplacement:Teams:07#2}b{CodeReplacement:Teams:NYY}", "aRedbYankees"},
        {"{CodeReplacement:Teams:07#3}", "{CodeReplacement:Teams:07#3}"},
        {"{CodeReplacement:Teams:07#0}", "{CodeReplacement:Teams:07#0}"},
        {"{CodeReplacement:teams:07}", "{CodeReplacement:teams:07}"},
        {"{CodeReplacement:Nobody:07}", "{CodeReplacement:Nobody:07}"},
        {"{CodeReplacement:Teams:07#}", "{CodeReplacement:Teams:07#}"},
        {"{CodeReplacement:Teams:07#two}", "{CodeReplacement:Teams:07#two}"},
        {"{CodeReplacement:Teams:}", "{CodeReplacement:Teams:}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CodeReplacementTable::expandTemplateTokens(c.text, tables), c.expected);
    }
    // Only the first table of a name is asked.
    const std::vector<CodeReplacementTable> shadowed{lowerTeams, teams(), other};
    EXPECT_EQ(CodeReplacementTable::expandTemplateTokens("{CodeReplacement:Teams:07}", shadowed),
              "{CodeReplacement:Teams:07}");
    EXPECT_EQ(CodeReplacementTable::expandTemplateTokens("{CodeReplacement:Other:12}", shadowed), "Zwoelf");
    EXPECT_EQ(CodeReplacementTable::expandTemplateTokens("{CodeReplacement:Teams:07}", {}),
              "{CodeReplacement:Teams:07}");
}

TEST(CodeReplacementTable, ExpandsInlineCodes)
{
    const auto empty = CodeReplacementTable::parse(QStringLiteral("Empty"), "");
    const auto oneColumn = CodeReplacementTable::parse(QStringLiteral("Short"), "07\tShort seven\n");
    const std::vector<CodeReplacementTable> tables{empty, teams()};
    struct Case {
        QString text;
        QString delimiter;
        QString expected;
    };
    const Case cases[] = {
        {"=07=", "=", "Seven"},
        {"x =07#2= y", "=", "x Red y"},
        {"=99=", "=", "=99="},
        {"=07=07=", "=", "Seven07="},
        {"=0\n7=", "=", "=0\n7="},
        {"=0\u20287=", "=", "=0\u20287="},
        {".07.", ".", "Seven"},
        {"a.b", ".", "a.b"},
        {"[07[", "[", "Seven"},
        {"$$07#2$$", "$$", "Red"},
        {"=07#99999999999999999999=", "=", "Seven"},
        {"=07=", "", "=07="},
        {"==", "=", "=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.delimiter.toStdString());
        EXPECT_EQ(CodeReplacementTable::expandInlineCodes(c.text, tables, c.delimiter), c.expected);
    }
    EXPECT_EQ(CodeReplacementTable::expandInlineCodes("=07=", {}, "="), "=07=");
    // A table that has the code but not the column is passed over.
    const std::vector<CodeReplacementTable> layered{oneColumn, teams()};
    EXPECT_EQ(CodeReplacementTable::expandInlineCodes("=07= =07#2=", layered, "="), "Short seven Red");
}

TEST(CodeReplacementTable, InlinePatternEscapesTheDelimiter)
{
    EXPECT_EQ(CodeReplacementFile::inlinePattern(""), std::nullopt);
    EXPECT_EQ(CodeReplacementFile::inlinePattern("="), R"(\=((?:(?!\=|#).)+?)(?:#(\d+))?\=)");
}

TEST(TemplatePattern, ReadsPatternsTheIcuWay)
{
    // "\s" takes Unicode spaces, "\d" Unicode digits, "." stops at every line
    // terminator, "(?i:)" folds non-ASCII letters.
    struct Case {
        QString pattern;
        QString text;
        bool matches;
    };
    const Case cases[] = {
        {R"(^\{\s*Year\s*\}$)", "{\u00a0Year\u2003}", true},
        {R"(^\d+$)", "\u0663\u0664", true},
        {R"(^a.b$)", "a\rb", false},
        {R"(^a.b$)", "a\u2028b", false},
        {R"(^a.b$)", "a\u0085b", false},
        {R"(^a.b$)", "a\tb", true},
        {R"(^\{(?i:Straße)\}$)", "{STRAßE}", true},
        {R"(^\{(?i:Éclair)\}$)", "{éCLAIR}", true},
        {R"(\{CodeReplacement:([^:{}]+):([^{}]+)\})", "{CodeReplacement:T:07}", true},
        {"(", "(", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        const auto re = TemplatePattern::compile(c.pattern);
        EXPECT_EQ(re.isValid() && re.match(c.text).hasMatch(), c.matches);
    }
    EXPECT_FALSE(TemplatePattern::compile("(").isValid());
    EXPECT_TRUE(TemplatePattern::matches(TemplatePattern::compile("("), "(((").isEmpty());
    const auto found = TemplatePattern::matches(TemplatePattern::compile(R"(\{([^{}]+)\})"), "{a}{b}x{c}");
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[2].captured(1), "c");
    EXPECT_EQ(found[2].capturedStart(), 7);
}
