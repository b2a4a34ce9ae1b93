#include "Kestrum/templates/VariableModifiers.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

using Op = VariableModifiers::Operation;
using Ops = std::vector<Op>;

std::optional<Ops> opsOf(const std::optional<VariableModifiers>& chain)
{
    if (!chain)
        return std::nullopt;
    return chain->operations;
}

} // namespace

TEST(VariableModifiers, ParsesThePipeForm)
{
    struct Case {
        QString text;
        std::optional<Ops> expected;
    };
    const Case cases[] = {
        {"first:3 | upper", Ops{Op::first(3), Op::toUpper()}},
        {" first:3|upper ", Ops{Op::first(3), Op::toUpper()}},
        {"first:+3", Ops{Op::first(3)}},
        {"first: 3", std::nullopt},
        {"first:0", std::nullopt},
        {"last:2 | from:4 | drop first:1 | drop last:9",
         Ops{Op::last(2), Op::from(4), Op::dropFirst(1), Op::dropLast(9)}},
        {"chars:2-4", Ops{Op::chars(2, 4)}},
        {"chars:3-2", std::nullopt},
        {"chars:0-2", std::nullopt},
        {"chars:2", std::nullopt},
        {"chars:-2-4", std::nullopt},
        {"pad:999", Ops{Op::pad(999)}},
        {"pad:0", std::nullopt},
        {"pad:1000", std::nullopt},
        {"Upper", std::nullopt},
        {"upper ", Ops{Op::toUpper()}},
        {"title|lower", Ops{Op::toTitle(), Op::toLower()}},
        {"", std::nullopt},
        {" | | ", std::nullopt},
        {"upper | bogus", std::nullopt},
        {R"(replace:"a" "b")", Ops{Op::replacing("a", "b")}},
        {R"(replace:"a""b")", Ops{Op::replacing("a", "b")}},
        {"replace:\"a\"\n\t\"b\" trailing ignored", Ops{Op::replacing("a", "b")}},
        {R"(replace:"a","b")", std::nullopt},
        {R"(replace:"a")", std::nullopt},
        {R"(replace:"a" "b)", std::nullopt},
        {R"(replace:"a|" "b")", std::nullopt},
        {R"(replace:"\"q\\" "")", Ops{Op::replacing(R"("q\)", "")}},
        {R"(default:"n/a")", Ops{Op::unknown("n/a")}},
        {R"(unknown:  "x" )", Ops{Op::unknown("x")}},
        {"default:n/a", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(opsOf(VariableModifiers::parse(c.text)), c.expected);
    }
}

TEST(VariableModifiers, ParsesTheColonForm)
{
    struct Case {
        QString text;
        std::optional<Ops> basic;
        std::optional<Ops> extended;
    };
    const Case cases[] = {
        {"0", Ops{}, Ops{}},
        {"0:uc", Ops{Op::toUpper()}, Ops{Op::toUpper()}},
        {"0:", Ops{}, Ops{}},
        {"2,3", Ops{Op::chars(3, 5)}, Ops{Op::chars(3, 5)}},
        {"-3,3", Ops{Op::last(3)}, Ops{Op::last(3)}},
        {"0,-2", Ops{Op::dropLast(2)}, Ops{Op::dropLast(2)}},
        {"0,4:lc:PC", Ops{Op::first(4), Op::toLower(), Op::toTitle()}, Ops{Op::first(4), Op::toLower(), Op::toTitle()}},
        {"3", Ops{Op::dropFirst(3)}, Ops{Op::dropFirst(3)}},
        {"-3", Ops{Op::last(3)}, Ops{Op::last(3)}},
        {"uc", std::nullopt, std::nullopt},
        {"0,0", std::nullopt, std::nullopt},
        {"0::uc", std::nullopt, std::nullopt},
        {"0 :uc", std::nullopt, std::nullopt},
        {"0:tr", std::nullopt, std::nullopt},
        {"2,-1", std::nullopt, Ops{Op::dropFirst(2), Op::dropLast(1)}},
        {"-5,2", std::nullopt, Ops{Op::last(5), Op::first(2)}},
        {"-5,-1", std::nullopt, Ops{Op::last(5), Op::dropLast(1)}},
        {"+0:uc", std::nullopt, Ops{Op::toUpper()}},
        {"00:lc", std::nullopt, Ops{Op::toLower()}},
        {"+0", std::nullopt, std::nullopt},
        {"2,0", std::nullopt, std::nullopt},
        {"2,-1:bogus", std::nullopt, std::nullopt},
        {"0:TR:a:b/c:d", Ops{Op::replacing("a:b", "c:d")}, Ops{Op::replacing("a:b", "c:d")}},
        {"0:tr:x", Ops{Op::replacing("x", "")}, Ops{Op::replacing("x", "")}},
        {"0:tr:/x", std::nullopt, std::nullopt},
        {R"(0:tr:\/a/b/c\)", Ops{Op::replacing("/a", "b/c\\")}, Ops{Op::replacing("/a", "b/c\\")}},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(opsOf(VariableModifiers::parseColonForm(c.text)), c.basic);
        EXPECT_EQ(opsOf(VariableModifiers::parseColonFormExtended(c.text)), c.extended);
    }
}

TEST(VariableModifiers, AppliesOperationsByCharacter)
{
    const QString flag = QStringLiteral("\U0001F1F3\U0001F1F4"); // one flag, two code points
    const QString accented = QStringLiteral("e\u0301");          // e + combining acute
    struct Case {
        const char* label;
        Ops operations;
        QString value;
        QString expected;
    };
    const Case cases[] = {
        {"first then upper", {Op::first(3), Op::toUpper()}, "abcdef", "ABC"},
        {"chars inside", {Op::chars(2, 4)}, "abcdef", "bcd"},
        {"chars past the end", {Op::chars(2, 4)}, "ab", "b"},
        {"from past the end", {Op::from(7)}, "abcdef", ""},
        {"from inside", {Op::from(3)}, "abcdef", "cdef"},
        {"last longer than value", {Op::last(10)}, "abc", "abc"},
        {"drop first all", {Op::dropFirst(3)}, "abc", ""},
        {"drop last", {Op::dropLast(1)}, "abc", "ab"},
        {"drop last all", {Op::dropLast(5)}, "abc", ""},
        {"pad short", {Op::pad(4)}, "7", "0007"},
        {"pad long", {Op::pad(4)}, "12345", "12345"},
        {"pad unknown", {Op::pad(4)}, "Unknown", "Unknown"},
        {"pad blank", {Op::pad(4)}, " ", " "},
        {"title", {Op::toTitle()}, "hELLO wORLD", "Hello world"},
        {"title empty", {Op::toTitle()}, "", ""},
        {"title sharp s", {Op::toTitle()}, QStringLiteral("ßa"), QStringLiteral("SSa")},
        {"replace every", {Op::replacing("a", "b")}, "banana", "bbnbnb"},
        {"replace no overlap", {Op::replacing("aa", "x")}, "aaa", "xa"},
        {"replace empty find", {Op::replacing("", "x")}, "abc", "abc"},
        {"default then upper", {Op::unknown("n/a"), Op::toUpper()}, "Unknown", "N/A"},
        {"default keeps known", {Op::unknown("n/a"), Op::toUpper()}, "x", "X"},
        {"upper unicode", {Op::toUpper()}, QStringLiteral("straße"), QStringLiteral("STRASSE")},
        {"flag is one character", {Op::first(1)}, flag + "ab", flag},
        {"combining mark stays", {Op::first(1)}, accented + "x", accented},
        {"last by character", {Op::last(1)}, "x" + accented, accented},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(VariableModifiers{c.operations}.apply(c.value), c.expected);
    }
}

TEST(VariableModifiers, RecognisesUnknownValues)
{
    for (const char* unknown : {"", "  ", "\n", "Unknown", "UNKNOWN", " unknown "})
        EXPECT_TRUE(VariableModifiers::isUnknownValue(unknown)) << unknown;
    for (const char* known : {"Unknown camera", "0", "x"})
        EXPECT_FALSE(VariableModifiers::isUnknownValue(known)) << known;
}

TEST(VariableModifiers, FallbackTextAppliesOnlyTheLaterOperations)
{
    EXPECT_EQ((VariableModifiers{{Op::unknown("n/a"), Op::toUpper()}}.unknownReplacementText()), "N/A");
    EXPECT_EQ((VariableModifiers{{Op::toUpper(), Op::unknown("n/a")}}.unknownReplacementText()), "n/a");
    EXPECT_EQ((VariableModifiers{{Op::toUpper()}}.unknownReplacementText()), std::nullopt);
}

TEST(VariableModifiers, WritesTokensThatParseBack)
{
    const Ops all = {Op::first(4),
                     Op::last(2),
                     Op::from(3),
                     Op::chars(2, 5),
                     Op::dropFirst(1),
                     Op::dropLast(7),
                     Op::pad(12),
                     Op::replacing(R"(a"b\c)", "x y"),
                     Op::unknown(R"(say "hi")"),
                     Op::toLower(),
                     Op::toUpper(),
                     Op::toTitle()};
    for (const auto& op : all) {
        SCOPED_TRACE(op.tokenText().toStdString());
        EXPECT_EQ(Op::parse(op.tokenText()), op);
    }
    const VariableModifiers chain{all};
    EXPECT_EQ(VariableModifiers::parse(chain.tokenText()), chain);
    EXPECT_EQ(Op::replacing(R"(a"b\c)", "").tokenText(), R"(replace:"a\"b\\c" "")");

    EXPECT_EQ(VariableModifiers::variableToken("FileName", VariableModifiers{{Op::first(4), Op::toUpper()}}),
              "{FileName | first:4 | upper}");
    EXPECT_EQ(VariableModifiers::variableToken("FileName", VariableModifiers{}), "{FileName}");
    // A "|" inside a quoted text cannot be read back.
    EXPECT_EQ(VariableModifiers::parse(Op::unknown("a|b").tokenText()), std::nullopt);
}
