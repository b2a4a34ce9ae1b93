#include "Kestrum/core/Error.h"
#include "Kestrum/core/Json.h"
#include "Kestrum/templates/TemplateSequence.h"
#include "Kestrum/templates/TemplateStringUtilities.h"
#include "Kestrum/templates/TemplateUtilities.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrum;

TEST(TemplateSequence, ClampsWhenMadeButNotWhenDecoded)
{
    EXPECT_EQ(TemplateSequence(-3, 0), TemplateSequence(0, 1));
    EXPECT_EQ(TemplateSequence(), TemplateSequence(1, 1));
    EXPECT_EQ(TemplateSequence::defaultSequence, TemplateSequence(1, 1));

    const auto stored = decodeJson<TemplateSequence>(R"({"startValue": -10, "padding": 1})");
    EXPECT_EQ(stored.startValue, -10);
    EXPECT_EQ(stored.textForIndex(0), "0");
    EXPECT_EQ(stored.textForIndex(10), "0");
    EXPECT_EQ(stored.textForIndex(11), "1");
}

TEST(TemplateSequence, TextForIndex)
{
    struct Case {
        qint64 start, padding, index;
        const char* text;
    } cases[] = {
        {1, 1, 0, "1"},    {1, 3, 0, "001"},    {1, 3, 9, "010"}, {1, 3, 1499, "1500"},
        {0, 4, 7, "0007"}, {1, 3, 999, "1000"}, {1, 3, 4, "005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TemplateSequence(c.start, c.padding).textForIndex(c.index), c.text);
    }
}

TEST(TemplateSequence, StoredOddValuesNeitherCrashNorOverflow)
{
    TemplateSequence zeroPadding;
    zeroPadding.startValue = 5;
    zeroPadding.padding = 0;
    EXPECT_EQ(zeroPadding.textForIndex(2), "7");

    TemplateSequence huge;
    huge.startValue = std::numeric_limits<qint64>::max();
    huge.padding = 1'000'000'000;
    const QString text = huge.textForIndex(5);
    EXPECT_LE(text.size(), 255);
    EXPECT_TRUE(text.endsWith("9223372036854775807"));
}

TEST(TemplateSequence, PaddedText)
{
    EXPECT_EQ(TemplateSequence::paddedText(42, 4), "0042");
    EXPECT_EQ(TemplateSequence::paddedText(12345, 2), "12345");
    EXPECT_EQ(TemplateSequence::paddedText(-5, 3), "-05");
}

TEST(TemplateSequence, JsonRoundTripAndRequiredKeys)
{
    const TemplateSequence sequence(42, 3);
    EXPECT_EQ(Json(sequence).dump(), R"({"padding":3,"startValue":42})");
    EXPECT_EQ(decodeJson<TemplateSequence>(encodeJson(sequence)), sequence);

    for (const char* bad : {R"({"startValue": 1})", R"({"padding": 1})", R"({"startValue": "1", "padding": 1})",
                            R"({"startValue": 1.5, "padding": 1})", "[1, 2]"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decodeJson<TemplateSequence>(bad), DecodingError);
    }
}

TEST(TemplateStringUtilities, ParseInteger)
{
    struct Case {
        QString text;
        qint64 start, padding;
    } cases[] = {
        {"1", 1, 1},
        {"001", 1, 3},
        {" 042 ", 42, 3},
        {"100", 100, 3},
        {"+7", 7, 2},
        {"0", 0, 1},
        {"-5", 1, 1},
        {"abc", 1, 1},
        {"1.5", 1, 1},
        {"12a", 1, 1},
        {"", 1, 1},
        {"   ", 1, 1},
        {"0007", 7, 4},
        {"-0007", 1, 1},
        {"12\n", 1, 1},
        {"\t3\u2003", 3, 1},
        {"99999999999999999999", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto sequence = TemplateStringUtilities::parseInteger(c.text);
        EXPECT_EQ(sequence.startValue, c.start);
        EXPECT_EQ(sequence.padding, c.padding);
    }
}

TEST(TemplateStringUtilities, IsInteger)
{
    struct Case {
        QString text;
        bool acceptable;
    } cases[] = {
        {"0", true},     {"007", true},     {" 12 ", true},    {"", false},
        {"+1", false},   {"-1", false},     {"1 2", false},    {"1.0", false},
        {"12\n", false}, {"\u0663", false}, {"\u00BD", false}, {"99999999999999999999", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TemplateStringUtilities::isInteger(c.text), c.acceptable);
    }
}

TEST(TemplateUtilities, WhetherTemplatesUseTheNumbering)
{
    using Templates = std::vector<std::optional<QString>>;
    struct Case {
        const char* templateText;
        bool sequence;
    } cases[] = {
        {"{Year}_{Sequence}", true}, {"{Sequence|pad:4}", true}, {"{Sequence |upper}", true},
        {"{Sequence:3}", true},      {"{seqn}", true},           {"{auto}", true},
        {"{SequenceX}", false},      {"{SEQUENCE}", false},      {"{IngestSequence}", false},
        {"{ Sequence }", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateText);
        const Templates templates{std::nullopt, QString(c.templateText)};
        EXPECT_EQ(TemplateUtilities::usesSequence(templates), c.sequence);
    }
    EXPECT_FALSE(TemplateUtilities::usesSequence(Templates{}));
    EXPECT_FALSE(TemplateUtilities::usesSequence(Templates{std::nullopt, std::nullopt}));
    EXPECT_TRUE(TemplateUtilities::usesTotal(Templates{QString("{Total}")}));
    EXPECT_TRUE(TemplateUtilities::usesTotal(Templates{QString("{totl}")}));
    EXPECT_FALSE(TemplateUtilities::usesIngestSequence(Templates{QString("{Sequence}")}));
    EXPECT_TRUE(TemplateUtilities::usesIngestSequence(Templates{QString("x"), QString("{iseq}")}));
}
