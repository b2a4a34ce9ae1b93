#include "Kestrum/model/PathText.h"
#include "Kestrum/templates/TemplateRenderOptions.h"
#include "Kestrum/templates/TemplateRenderer.h"
#include "Kestrum/templates/TemplateSubject.h"
#include "TemplateTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kestrum;

namespace {

enum class Style { path, display, displayReplacing };

TemplateRenderOptions optionsFor(Style style, std::vector<CodeReplacementTable> tables = {})
{
    TemplateRenderOptions options;
    options.outputStyle = style == Style::path ? TemplateOutputStyle::path : TemplateOutputStyle::display;
    options.replaceMissingDisplayValues = style == Style::displayReplacing;
    options.codeReplacements = std::move(tables);
    return options;
}

CodeReplacementTable teamsWithCodeReference()
{
    return CodeReplacementTable::parse(QStringLiteral("Teams"), "07\tSeven\tRed\nNYY\tYankees\nX\t=NYY=\n");
}

const TemplateVariableMap itemValues{
    {"FileName", "DSC_0001"}, {"FileExtension", "NEF"}, {"Year", "2025"},           {"Session.Client", "Acme"},
    {"Code", "07"},           {"Column", "07#2"},       {"Dollar", R"($1\0 & \\)"}, {"Empty", ""},
};

} // namespace

TEST(TemplateRenderer, SubstitutesTokens)
{
    struct Case {
        QString templateText;
        Style style;
        QString expected;
    };
    const Case cases[] = {
        {"{FileName}", Style::path, "DSC_0001"},
        {"{FILENAME}", Style::path, "DSC_0001"},
        {"{filename}", Style::path, "DSC_0001.NEF"},
        {"{fileName}", Style::display, "DSC_0001.NEF"},
        {"{ FileName }", Style::path, "DSC_0001"},
        {"{\tFileName\n}", Style::path, "DSC_0001"},
        {"{Rating}", Style::path, "Unknown"},
        {"{Rating}", Style::display, "{Rating}"},
        {"{Rating}", Style::displayReplacing, "Unknown"},
        {"{Nope}_{Year}", Style::path, "Unknown_2025"},
        {"{Nope}_{Year}", Style::display, "{Nope}_2025"},
        {"{FileName | first:3 | lower}", Style::path, "dsc"},
        {"{FileName|first:3|lower}", Style::path, "dsc"},
        {"{FileName:2,3:uc}", Style::path, "C_0"},
        {"{FileName:0:lc}", Style::path, "dsc_0001"},
        {"{FileName:0}", Style::path, "DSC_0001"},
        {"{FileName|bogus}", Style::path, "DSC_0001"},
        {"{FileName| }", Style::path, "DSC_0001"},
        {"{FileName|}", Style::path, "Unknown"},
        {"{FileName|}", Style::display, "{FileName|}"},
        {"{FileName:zz}", Style::display, "{FileName:zz}"},
        {"{FileName:zz}", Style::path, "Unknown"},
        {"{FileName:+0}", Style::display, "{FileName:+0}"},
        {"{FileName:+0:lc}", Style::display, "dsc_0001"},
        {"{year4}-{Year:2}", Style::path, "2025-25"},
        {"{Session.Client}/{session.client}", Style::path, "Acme/Acme"},
        {"{clientname}", Style::path, "Acme"},
        {"{Session.Other}", Style::path, "Unknown"},
        {"{Rating | default:\"none\" | upper}", Style::display, "NONE"},
        {"{Rating | upper | default:\"none\"}", Style::display, "none"},
        {"{Session.Other | default:\"n/a\"}", Style::display, "n/a"},
        {"{Foo | default:\"x\"}", Style::display, "{Foo | default:\"x\"}"},
        {"{Empty | default:\"blank\"}", Style::path, "blank"},
        {"{Empty}", Style::path, ""},
        {"{Dollar}", Style::path, R"($1\0 & \\)"},
        {"{}{ }", Style::path, "{}Unknown"},
        {"a}b{", Style::path, "a}b{"},
        {"{CodeReplacement:Teams:07}", Style::path, "{CodeReplacement:Teams:07}"},
        {"{CodeReplacement:Teams}", Style::path, "{CodeReplacement:Teams}"},
        {"=07=", Style::path, "=07="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateText.toStdString());
        EXPECT_EQ(TemplateRenderer::substitute(c.templateText, itemValues, optionsFor(c.style)), c.expected);
    }
    auto emptyMissing = optionsFor(Style::path);
    emptyMissing.missingValue = "";
    EXPECT_EQ(TemplateRenderer::substitute("a{Rating}b", itemValues, emptyMissing), "ab");
}

TEST(TemplateRenderer, ExpandsCodeReplacements)
{
    struct Case {
        QString templateText;
        Style style;
        QString expected;
    };
    const Case cases[] = {
        {"{CodeReplacement:Teams:07}", Style::path, "Seven"},
        {"{CodeReplacement:Teams:07#2}", Style::path, "Red"},
        {"{CodeReplacement:Teams:07#3}", Style::path, "{CodeReplacement:Teams:07#3}"},
        {"{CodeReplacement:Teams:{Code}}", Style::path, "Seven"},
        {"{CodeReplacement:Teams:{Code}#2}", Style::display, "Red"},
        {"{CodeReplacement:Teams:{Column}}", Style::display, "Red"},
        {"{CodeReplacement:Teams:{FileName:0,1}{Code}}", Style::display, "{CodeReplacement:Teams:D07}"},
        {"{CodeReplacement:Teams:{Nope}}", Style::display, "{CodeReplacement:Teams:{Nope}}"},
        {"{CodeReplacement:Teams:{Nope}}", Style::path, "{CodeReplacement:Teams:Unknown}"},
        {"{CodeReplacement:Teams:{Empty}}", Style::path, "{CodeReplacement:Teams:}"},
        {"x=07=y=NYY=", Style::path, "xSevenyYankees"},
        {"{Year}=07#2=", Style::path, "2025Red"},
        // Text a token produced is not scanned for inline codes.
        {"{CodeReplacement:Teams:X}", Style::path, "=NYY="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateText.toStdString());
        EXPECT_EQ(
            TemplateRenderer::substitute(c.templateText, itemValues, optionsFor(c.style, {teamsWithCodeReference()})),
            c.expected);
    }
}

TEST(TemplateRenderer, InsertsValuesLiterallyWithoutScanningThemAgain)
{
    const auto options = optionsFor(Style::path, {teamsWithCodeReference()});
    struct Case {
        QString value;
    };
    const Case cases[] = {{"a{b}"}, {"{Year}"}, {"{year4}"}, {"=07="}, {"{CodeReplacement:Teams:07}"}, {"{Rating}"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const TemplateVariableMap values{{"FileName", c.value}, {"Year", "2025"}};
        EXPECT_EQ(TemplateRenderer::substitute("{FileName}", values, options), c.value);
        EXPECT_EQ(TemplateRenderer::substitute("=07={FileName}", values, options), "Seven" + c.value);
    }
    // A code is not assembled across a value and the template.
    const TemplateVariableMap partial{{"Half", "=07"}};
    EXPECT_EQ(TemplateRenderer::substitute("{Half}=", partial, options), "=07=");
}

TEST(TemplateRenderer, ResultDoesNotDependOnTheOrderOfTheMap)
{
    // Values that name each other, in every insertion order; names that
    // differ only in case resolve to the same one each time.
    const std::vector<std::pair<QString, QString>> entries{
        {"A", "{B}"}, {"B", "{A}"}, {"C", "{a}"}, {"Session.x", "lower"}, {"Session.X", "upper"}};
    std::vector<size_t> order{0, 1, 2, 3, 4};
    std::optional<QString> first;
    do {
        TemplateVariableMap values;
        for (size_t i : order)
            values.insert(entries[i].first, entries[i].second);
        const QString result = TemplateRenderer::substitute("{A}|{B}|{C}|{session.X}", values, optionsFor(Style::path));
        if (!first)
            first = result;
        EXPECT_EQ(result, *first);
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(*first, "{B}|{A}|{a}|upper");
}

TEST(TemplateRenderer, RecognisesVariableTokens)
{
    EXPECT_TRUE(TemplateRenderer::containsVariableToken("Shot in {TakenCity}"));
    EXPECT_FALSE(TemplateRenderer::containsVariableToken("{Nope}"));
}

TEST(TemplateRenderer, FileNamesWithBracesStayAsTheyAre)
{
    TemplateSubject subject;
    subject.cullable.baseName = QStringLiteral("a{b}");
    const QString path = QStringLiteral("/photos/a{b}.jpg");
    subject.cullable.assets = {MediaAsset(MediaAssetRef{MediaEndpointID{}, fileURLText(path)},
                                          MediaAssetKind::processed, QStringLiteral("a{b}.jpg"))};
    const auto renderer = kestrum::testing::fixedRenderer(kestrum::testing::utc(2025, 12, 25, 14, 30, 45));
    const auto options = optionsFor(Style::path, {teamsWithCodeReference()});
    const auto values = renderer.variableValues(subject, options);
    EXPECT_EQ(TemplateRenderer::substitute("{FileName}", values, options), "a{b}");
    EXPECT_EQ(TemplateRenderer::substitute("{filename}", values, options), "a{b}.jpg");
    EXPECT_EQ(TemplateRenderer::substitute("{FileName|upper}_{TodayYear}", values, options), "A{B}_2025");
}

TEST(TemplateRenderer, SubstitutesFromSeveralThreadsAtOnce)
{
    const auto options = optionsFor(Style::path, {teamsWithCodeReference()});
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const QString result = TemplateRenderer::substitute(
                    "{year4}_{FileName | first:3}_{CodeReplacement:Teams:{Code}}=NYY={Nope}", itemValues, options);
                if (result != "2025_DSC_SevenYankeesUnknown")
                    ++mismatches;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}
