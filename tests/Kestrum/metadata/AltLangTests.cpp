#include "IPTCTestSupport.h"

#include "Kestrum/metadata/AltLang.h"

#include <gtest/gtest.h>

using kestrum::AltLang;
using kestrum::DecodingError;
using kestrum::Json;
using vantrel::test::decodeText;
using vantrel::test::jsonRoundTrip;

namespace {

// "é" precomposed and as "e" + combining acute accent.
const QString composed = QStringLiteral("Caf\u00e9");
const QString decomposed = QStringLiteral("Cafe\u0301");

AltLang withVariants(std::optional<QString> defaultValue, QHash<QString, QString> variants)
{
    return AltLang{std::move(defaultValue), std::move(variants)};
}

} // namespace

TEST(AltLang, AbsentEmptyAndPresentStayDistinct)
{
    struct Case {
        const char* name;
        AltLang value;
        const char* json;
        bool hasContent;
    };
    const Case cases[] = {
        {"nothing", AltLang{}, R"({})", false},
        {"empty variants", AltLang{std::nullopt, QHash<QString, QString>{}}, R"({"languageVariants":{}})", false},
        {"empty default", AltLang::fromText(QString("")), R"({"defaultValue":""})", true},
        {"default only", AltLang::fromText(QStringLiteral("Sunset")), R"({"defaultValue":"Sunset"})", true},
        {"variant only", withVariants(std::nullopt, {{"de", "Abend"}}), R"({"languageVariants":{"de":"Abend"}})", true},
        {"both", withVariants(QStringLiteral("Evening"), {{"de", "Abend"}, {"fr", "Soir"}}),
         R"({"defaultValue":"Evening","languageVariants":{"de":"Abend","fr":"Soir"}})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Json(c.value), Json::parse(c.json));
        EXPECT_EQ(jsonRoundTrip(c.value), c.value);
        EXPECT_EQ(c.value.hasContent(), c.hasContent);
        for (const auto& other : cases) {
            if (&other != &c) {
                EXPECT_NE(c.value, other.value) << other.name;
            }
        }
    }
}

TEST(AltLang, EqualityIgnoresVariantOrderAndNormalizationForm)
{
    AltLang a;
    a.setValueForLanguage("Abend", "de");
    a.setValueForLanguage("Soir", "fr");
    a.setValueForLanguage("Sera", "it");
    AltLang b;
    b.setValueForLanguage("Sera", "it");
    b.setValueForLanguage("Soir", "fr");
    b.setValueForLanguage("Abend", "de");
    EXPECT_EQ(a, b);

    EXPECT_EQ(AltLang::fromText(composed), AltLang::fromText(decomposed));
    EXPECT_EQ(withVariants(std::nullopt, {{"fr", composed}}), withVariants(std::nullopt, {{"fr", decomposed}}));
    EXPECT_EQ(withVariants(std::nullopt, {{composed, "x"}}), withVariants(std::nullopt, {{decomposed, "x"}}));

    EXPECT_NE(withVariants(std::nullopt, {{"de", "A"}}), withVariants(std::nullopt, {{"DE", "A"}}));
    EXPECT_NE(withVariants(std::nullopt, {{"de", "A"}}), withVariants(std::nullopt, {{"de", "B"}}));
    EXPECT_NE(withVariants(std::nullopt, {{"de", "A"}}), withVariants(std::nullopt, {{"de", "A"}, {"fr", "A"}}));
    EXPECT_NE(AltLang::fromText("A"), withVariants(QStringLiteral("A"), {{"de", "A"}}));
}

TEST(AltLang, LookupByLanguageMatchesTagsExactly)
{
    const AltLang text = withVariants(QStringLiteral("A"), {{"de", "B"}, {"pt", ""}});
    struct Case {
        const char* language;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"de", "B"}, {"fr", "A"}, {"DE", "A"}, {"de-CH", "A"}, {"x-default", "A"}, {"", "A"}, {"pt", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(text.valueForLanguage(QString::fromUtf8(c.language)), c.expected);
    }
    EXPECT_EQ(withVariants(std::nullopt, {{"de", "B"}}).valueForLanguage(u"fr"), std::nullopt);
    EXPECT_EQ(AltLang{}.valueForLanguage(u"de"), std::nullopt);
}

TEST(AltLang, SettingAVariantNeverTouchesTheDefault)
{
    AltLang text = AltLang::fromText("A");
    text.setValueForLanguage("X", "x-default");
    EXPECT_EQ(text.defaultValue, "A");
    ASSERT_TRUE(text.languageVariants);
    EXPECT_EQ(*text.languageVariants, (QHash<QString, QString>{{"x-default", "X"}}));
    EXPECT_EQ(text.valueForLanguage(u"x-default"), "X");

    text.setValueForLanguage("Y", "x-default");
    EXPECT_EQ(text.languageVariants->size(), 1);
    EXPECT_EQ(text.valueForLanguage(u"x-default"), "Y");

    AltLang empty;
    empty.setValueForLanguage("", "fr");
    EXPECT_EQ(empty, withVariants(std::nullopt, {{"fr", ""}}));
    EXPECT_TRUE(empty.hasContent());
}

TEST(AltLang, DecodesOnlyFromItsKeyedForm)
{
    const AltLang expected = withVariants(std::nullopt, {{"de", "Abend"}});
    EXPECT_EQ(decodeText<AltLang>(R"({"defaultValue":null,"languageVariants":{"de":"Abend"},"extra":1})"), expected);
    EXPECT_EQ(decodeText<AltLang>(R"({"languageVariants":null})"), AltLang{});

    const char* invalid[] = {
        R"("Sunset")",
        R"(["Sunset"])",
        R"({"defaultValue":5})",
        R"({"languageVariants":["de","Abend"]})",
        R"({"languageVariants":{"de":null}})",
        R"({"languageVariants":{"de":7}})",
    };
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeText<AltLang>(text), DecodingError);
    }
}
