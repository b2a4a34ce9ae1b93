#include "Kestrum/core/Json.h"
#include "Kestrum/model/ColorLabel.h"

#include <gtest/gtest.h>

using kestrum::ColorLabel;

TEST(ColorLabel, RawValuesConvertExactly)
{
    EXPECT_EQ(kestrum::enumFromString<ColorLabel>(u""), ColorLabel::none);
    EXPECT_EQ(kestrum::enumFromString<ColorLabel>(u"Red"), ColorLabel::red);
    EXPECT_EQ(kestrum::enumFromString<ColorLabel>(u"red"), std::nullopt);
    EXPECT_EQ(kestrum::enumFromString<ColorLabel>(u" Red"), std::nullopt);
    EXPECT_EQ(kestrum::enumFromString<ColorLabel>(u"None"), std::nullopt);
    EXPECT_EQ(kestrum::englishName(ColorLabel::none), "None");
    EXPECT_EQ(kestrum::rawValue(ColorLabel::none), "");
    EXPECT_EQ(kestrum::allColorLabels.size(), 7u);
    EXPECT_EQ(kestrum::allColorLabels.back(), ColorLabel::none);
}

TEST(ColorLabel, CodesAsRawValue)
{
    EXPECT_EQ(kestrum::Json(ColorLabel::none), "");
    EXPECT_EQ(kestrum::Json("Purple").get<ColorLabel>(), ColorLabel::purple);
    EXPECT_THROW(kestrum::Json("purple").get<ColorLabel>(), kestrum::DecodingError);
}

TEST(ColorLabel, FromRawValueMatchesWholeExactTexts)
{
    struct Case {
        QString text;
        std::optional<ColorLabel> expected;
    };
    const Case cases[] = {
        {"", ColorLabel::none},          {"Red", ColorLabel::red},       {"Orange", ColorLabel::orange},
        {"Yellow", ColorLabel::yellow},  {"Green", ColorLabel::green},   {"Blue", ColorLabel::blue},
        {"Purple", ColorLabel::purple},  {"RED", std::nullopt},          {"Red ", std::nullopt},
        {"Re", std::nullopt},            {"Redder", std::nullopt},       {"None", std::nullopt},
        {"none", std::nullopt},          {" ", std::nullopt},            {"Magenta", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(kestrum::colorLabelFromRawValue(c.text), c.expected);
    }
}

TEST(ColorLabel, EveryCaseRoundTripsAndNamesItself)
{
    const char* const englishNames[] = {"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "None"};
    for (size_t i = 0; i < kestrum::allColorLabels.size(); ++i) {
        const ColorLabel label = kestrum::allColorLabels[i];
        SCOPED_TRACE(englishNames[i]);
        EXPECT_EQ(static_cast<size_t>(label), i);
        EXPECT_EQ(kestrum::colorLabelFromRawValue(kestrum::rawValue(label)), label);
        EXPECT_EQ(kestrum::englishName(label), QString::fromLatin1(englishNames[i]));
        if (label != ColorLabel::none) {
            EXPECT_EQ(kestrum::englishName(label), kestrum::rawValue(label));
        }
        EXPECT_EQ(kestrum::Json(label).get<ColorLabel>(), label);
        EXPECT_EQ(qHash(label, 7), qHash(kestrum::rawValue(label), 7));
    }
}
