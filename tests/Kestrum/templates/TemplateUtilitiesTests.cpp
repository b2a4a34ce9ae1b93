#include "Kestrum/templates/TemplateUtilities.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(TemplateUtilities, ValidatesTemplatesWithTheirMessages)
{
    struct Case {
        QString templateText;
        QStringList messages;
    };
    const Case cases[] = {
        {"", {"Template is empty"}},
        {"   \n", {"Template is empty"}},
        {"{FileName}_{Sequence}", {}},
        {"{Session.Client}", {}},
        {"{Session.Any Key}", {}},
        {"{IPTC.City:0:uc}", {}},
        {"{IPTC.City:uc}", {"Invalid modifier syntax in '{IPTC.City:uc}'"}},
        {"{FullDate:yyyy.MM}", {"Unknown variable '{FullDate:yyyy.MM}'"}},
        {"{Session.}", {"Empty session variable key"}},
        {"{}", {"Empty variable name"}},
        {"{ }", {"Empty variable name"}},
        {"{|upper}", {"Empty variable name"}},
        {"{YEAR}", {"Unknown variable '{YEAR}'"}},
        {"{year4}", {}},
        {"{FILENAME}", {}},
        {"{ Foo | upper }", {"Unknown variable '{Foo}'"}},
        {"{Year|bogus}", {"Invalid modifier syntax in '{Year|bogus}'"}},
        {"{Year|}", {}},
        {"{Year| | }", {"Invalid modifier syntax in '{Year| | }'"}},
        {"{Foo|bogus}", {"Unknown variable '{Foo}'", "Invalid modifier syntax in '{Foo|bogus}'"}},
        {"{Year:+0:uc}", {}},
        {"{Year:0}", {}},
        {"{{Year}}", {"Unknown variable '{{Year}'", "Unmatched closing brace '}'"}},
        {"a}b{c", {"Unmatched closing brace '}'", "Unmatched opening brace '{'"}},
        {"{a{b", {"Unmatched opening brace '{'"}},
        {"{Year} {Foo", {"Unmatched opening brace '{'"}},
        {"{Foo} {Year", {"Unknown variable '{Foo}'", "Unmatched opening brace '{'"}},
        {"{CodeReplacement:Teams:{Foo}#2}", {"Unknown variable '{Foo}'"}},
        {"{CodeReplacement:Teams:{Year}}", {}},
        {"{CodeReplacement:Teams:NYY}", {}},
        {"{CodeReplacement:Teams}",
         {"Unknown variable '{CodeReplacement}'", "Invalid modifier syntax in '{CodeReplacement:Teams}'"}},
        {"=NYY=", {}},
        {"=BOS", {"Unmatched code replacement delimiter '='"}},
        {"{Foo}=", {"Unknown variable '{Foo}'", "Unmatched code replacement delimiter '='"}},
        {" ", {"Template is empty"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateText.toStdString());
        const auto result = TemplateUtilities::validate(c.templateText, {QStringLiteral("=")});
        QStringList messages;
        for (const auto& error : result.errors)
            messages.append(error.message);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(result.isValid, c.messages.isEmpty());
    }
    EXPECT_TRUE(TemplateUtilities::validate("=BOS", {}).isValid);
}

TEST(TemplateUtilities, CountsDelimitersWithoutOverlap)
{
    EXPECT_EQ(TemplateUtilities::validateCodeReplacementDelimiter("===", "=="),
              "Unmatched code replacement delimiter '=='");
    EXPECT_EQ(TemplateUtilities::validateCodeReplacementDelimiter("====", "=="), std::nullopt);
}

TEST(TemplateUtilities, FindsRecognisedVariableTokens)
{
    struct Case {
        QString text;
        bool expected;
    };
    const Case cases[] = {
        {"Shot in {TakenCity}", true}, {"{Session.Client", true}, {"{year4}", true},
        {"{ IPTC.City:0:uc}", true},   {"{Nope}", false},         {"{Session.}", false},
        {"no braces", false},          {"{ |x}", false},          {"{Nope} then {Year | upper}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TemplateUtilities::containsVariableToken(c.text), c.expected);
    }
}
