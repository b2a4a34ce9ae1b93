#include "Kestrum/templates/CodeReplacementTable.h"
#include "Kestrum/templates/TemplateRenderOptions.h"
#include "Kestrum/templates/TemplateRenderer.h"
#include "Kestrum/templates/TemplateSubject.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

const QString terminators = CodeReplacementTable::typingTerminators();

const std::vector<CodeReplacementTable>& tables()
{
    static const std::vector<CodeReplacementTable> list{
        CodeReplacementTable::parse(QStringLiteral("Empty"), ""),
        CodeReplacementTable::parse(QStringLiteral("Teams"), "07\tSeven\tRed\n{Session.Team}\tAs typed\n"),
    };
    return list;
}

} // namespace

TEST(CodeReplacementTable, ExpandsCodesAtTheCursor)
{
    struct Case {
        const char* label;
        QString text;
        std::optional<qsizetype> cursor; // end of the selection; none: end of text
        bool closingRequired;
        bool trailingSpace;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"closed", "=07=", {}, true, false, "Seven"},
        {"closed column", "=07#2=", {}, true, false, "Red"},
        {"closed trailing space", "=07=", {}, true, true, "Seven "},
        {"text after cursor stays", "x =07= y", 6, true, false, "x Seven y"},
        {"nearest opening delimiter", "a=b=07=", {}, true, false, "a=bSeven"},
        {"empty code", "==", {}, false, false, std::nullopt},
        {"unknown closed code, open form not tried", "=99=", {}, false, false, std::nullopt},
        {"column without value", "=07#3=", {}, true, false, std::nullopt},
        {"column zero", "=07#0=", {}, true, false, std::nullopt},
        {"open form needs closing off", "=07 ", {}, true, false, std::nullopt},
        {"open blank consumed", "=07 ", {}, false, false, "Seven"},
        {"open blank trailing space", "=07 ", {}, false, true, "Seven "},
        {"open comma stays", "=07,", {}, false, false, "Seven,"},
        {"open comma trailing space", "=07,", {}, false, true, "Seven ,"},
        {"open tab stays", "=07\t", {}, false, false, "Seven\t"},
        {"open line feed stays", "a =07\n", {}, false, false, "a Seven\n"},
        {"open without terminator", "=07", {}, false, false, std::nullopt},
        {"open without delimiter", "07 ", {}, false, false, std::nullopt},
        {"cursor beyond text", "=07=", 5, true, false, std::nullopt},
        {"cursor in the middle", "=07= tail", 4, true, false, "Seven tail"},
    };
    const TemplateRenderer renderer;
    const TemplateRenderOptions options;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::optional<CodeReplacementTable::Selection> selection;
        if (c.cursor)
            selection = CodeReplacementTable::Selection{0, *c.cursor};
        EXPECT_EQ(CodeReplacementTable::expandAtCursor(c.text, selection, tables(), "=", c.closingRequired,
                                                       c.trailingSpace, terminators, nullptr, options, renderer),
                  c.expected);
    }
}

TEST(CodeReplacementTable, RendersCodesWithVariablesForTheSubject)
{
    const TemplateRenderer renderer;
    TemplateRenderOptions options;
    options.sessionVariables = {{"Team", "07"}};
    const TemplateSubject subject;
    const QString typed = "={Session.Team}#2=";
    EXPECT_EQ(CodeReplacementTable::expandAtCursor(typed, std::nullopt, tables(), "=", true, false, terminators,
                                                   &subject, options, renderer),
              "Red");
    EXPECT_EQ(CodeReplacementTable::expandAtCursor("={Session.Team}=", std::nullopt, tables(), "=", true, false,
                                                   terminators, nullptr, options, renderer),
              "As typed");
}

TEST(CodeReplacementTable, ExpandsNothingWithoutTablesOrDelimiter)
{
    const TemplateRenderer renderer;
    const TemplateRenderOptions options;
    EXPECT_EQ(CodeReplacementTable::expandAtCursor("=07=", std::nullopt, {}, "=", true, false, terminators, nullptr,
                                                   options, renderer),
              std::nullopt);
    EXPECT_EQ(CodeReplacementTable::expandAtCursor("=07=", std::nullopt, tables(), "", true, false, terminators,
                                                   nullptr, options, renderer),
              std::nullopt);
    EXPECT_EQ(CodeReplacementTable::expandAtCursor("##07##", std::nullopt, tables(), "##", true, false, terminators,
                                                   nullptr, options, renderer),
              "Seven");
}
