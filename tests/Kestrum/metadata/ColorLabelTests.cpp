#include "Kestrum/core/Json.h"
#include "Kestrum/metadata/ColorLabel.h"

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
