#include "Kestrum/core/EnumNames.h"
#include "Kestrum/core/Json.h"

#include <gtest/gtest.h>

namespace sample {
KESTRUM_ENUM(AssetKind, raw, processed, video)

enum class AccessMode { securityScoped, direct };
constexpr auto kestrumEnumCases(AccessMode*)
{
    return std::array{kestrum::EnumCase{AccessMode::securityScoped, "security-scoped"},
                      kestrum::EnumCase{AccessMode::direct, "direct"}};
}

struct Holder {
    KESTRUM_NESTED_ENUM(State, idle, running)
};
} // namespace sample

using kestrum::enumFromString;
using kestrum::toString;

TEST(EnumNames, RoundTripsEveryCaseOfEachDeclarationForm)
{
    EXPECT_EQ(toString(sample::AssetKind::raw), "raw");
    EXPECT_EQ(toString(sample::AssetKind::video), "video");
    EXPECT_EQ(toString(sample::AccessMode::securityScoped), "security-scoped");
    EXPECT_EQ(toString(sample::Holder::State::running), "running");

    for (auto kind : {sample::AssetKind::raw, sample::AssetKind::processed, sample::AssetKind::video})
        EXPECT_EQ(enumFromString<sample::AssetKind>(toString(kind)), kind);
    EXPECT_EQ(enumFromString<sample::AccessMode>(u"direct"), sample::AccessMode::direct);
}

TEST(EnumNames, UnknownOrWrongCaseTextGivesNothing)
{
    EXPECT_EQ(enumFromString<sample::AssetKind>(u"Raw"), std::nullopt);
    EXPECT_EQ(enumFromString<sample::AssetKind>(u""), std::nullopt);
    EXPECT_EQ(enumFromString<sample::AccessMode>(u"securityScoped"), std::nullopt);
    EXPECT_TRUE(toString(static_cast<sample::AssetKind>(42)).isEmpty());
}

TEST(EnumNames, CodesAsItsNameInJson)
{
    kestrum::Json j = sample::AccessMode::securityScoped;
    EXPECT_EQ(j, "security-scoped");
    EXPECT_EQ(j.get<sample::AccessMode>(), sample::AccessMode::securityScoped);

    EXPECT_THROW(kestrum::Json("nope").get<sample::AssetKind>(), kestrum::DecodingError);
    EXPECT_THROW(kestrum::Json(1).get<sample::AssetKind>(), kestrum::DecodingError);
}
