#include "Kestrum/templates/PhotoMechanicTemplateTranslator.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(PhotoMechanicTemplateTranslator, TranslatesTokens)
{
    struct Case {
        QString input;
        QString expected;
        QStringList unsupported;
    };
    const Case cases[] = {
        {"{year4}-{mn0}", "{Year}-{MonthPadded}", {}},
        {"{Year}_{Session.Client}_{IPTC.City}", "{Year}_{Session.Client}_{IPTC.City}", {}},
        {"{CodeReplacement:Teams:07}", "{CodeReplacement:Teams:07}", {}},
        {"{YEAR4}", "{YEAR4}", {}},
        {"{yEAR4}", "{Year}", {}},
        {"{nosuchvar}/{nosuchvar}/{another}", "{nosuchvar}/{nosuchvar}/{another}", {"another", "nosuchvar"}},
        {"{filename}", "{FileName}.{FileExtension}", {}},
        {"{file:0,4}", "{FileName}.{FileExtension:0,4}", {}},
        {"{35mm}", "{35mm}", {}},
        {"{num*}", "{Rating}", {}},
        {"{city|upper}", "{city|upper}", {"city|upper"}},
        {"{city | upper}", "{IPTC.City | upper}", {}},
        {"{year4:yy}", "{Year:yy}", {}},
        {"{city:0:uc | x}", "{city:0:uc | x}", {"city:0:uc"}},
        {"{clientname}{clc3}{lt}", "{Session.Client}{Session.Custom3}{LensModel}", {}},
        {"{}{ }", "{}{ }", {}},
        {"plain text", "plain text", {}},
        {"{year4}}{{dow}", "{Year}}{{DayOfWeek}", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const auto result = PhotoMechanicTemplateTranslator::translate(c.input);
        EXPECT_EQ(result.templateText, c.expected);
        EXPECT_EQ(result.unsupportedVariables, c.unsupported);
        EXPECT_EQ(PhotoMechanicTemplateTranslator::translatedTemplate(c.expected), c.expected) << "twice";
    }
}

TEST(PhotoMechanicTemplateTranslator, RecordsTranslatedTokens)
{
    const auto result = PhotoMechanicTemplateTranslator::translate("{year4}/{mn0}/{city | upper}/{Year}");
    const QHash<QString, QString> expected{
        {"year4", "{Year}"}, {"mn0", "{MonthPadded}"}, {"city | upper", "{IPTC.City | upper}"}};
    EXPECT_EQ(result.translatedVariables, expected);

    const auto plain = PhotoMechanicTemplateTranslator::translate("no braces");
    EXPECT_TRUE(plain.translatedVariables.isEmpty());
    EXPECT_TRUE(plain.unsupportedVariables.isEmpty());
}

TEST(PhotoMechanicTemplateTranslator, KnowsNamesInAnyCase)
{
    EXPECT_TRUE(PhotoMechanicTemplateTranslator::isKnownName("FILENAME"));
    EXPECT_TRUE(PhotoMechanicTemplateTranslator::isKnownName("35mm"));
    EXPECT_FALSE(PhotoMechanicTemplateTranslator::isKnownName("Year"));
}
