#include "Kestrum/model/XMPWritePolicy.h"
#include "tests/Kestrum/model/ModelTestValues.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace kestrum;
using kestrum::test::E;
using kestrum::test::S;

namespace {
} // namespace

TEST(XMPWritePolicy, PresetsHoldTheirFixedValues)
{
    struct Case {
        const char* name;
        XMPWritePolicy preset;
        XMPWritePolicy expected;
    };
    const Case cases[] = {
        {"sidecarOnly", XMPWritePolicy::sidecarOnly, {S, S, S, true, false}},
        {"embeddedJPEG", XMPWritePolicy::embeddedJPEG, {E, S, S, true, false}},
        {"embeddedJPEGWithoutFallback", XMPWritePolicy::embeddedJPEGWithoutFallback, {E, S, S, false, false}},
        {"embeddedJPEGWithSidecar", XMPWritePolicy::embeddedJPEGWithSidecar, {E, S, S, true, true}},
        {"embeddedDNG", XMPWritePolicy::embeddedDNG, {S, S, E, true, false}},
        {"embeddedJPEGAndDNG", XMPWritePolicy::embeddedJPEGAndDNG, {E, S, E, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.preset, c.expected);
        EXPECT_EQ(c.preset.heif, S); // no preset embeds into HEIF
    }
    // The six presets are distinct.
    for (size_t i = 0; i < std::size(cases); ++i)
        for (size_t j = i + 1; j < std::size(cases); ++j)
            EXPECT_NE(cases[i].preset, cases[j].preset) << cases[i].name << " " << cases[j].name;
}

TEST(XMPWritePolicy, FieldsAreSettableAndAllTakePartInEquality)
{
    XMPWritePolicy policy = XMPWritePolicy::sidecarOnly;
    policy.heif = E;
    EXPECT_NE(policy, XMPWritePolicy::sidecarOnly);
    policy.heif = S;
    policy.writesSidecarAlongsideEmbedded = true;
    EXPECT_NE(policy, XMPWritePolicy::sidecarOnly);
    policy.writesSidecarAlongsideEmbedded = false;
    EXPECT_EQ(policy, XMPWritePolicy::sidecarOnly);
    policy.usesSidecarFallback = false;
    EXPECT_NE(policy, XMPWritePolicy::sidecarOnly);

    EXPECT_EQ(QSet<XMPWritePlacement>({S, E, S}).size(), 2);
}

TEST(XMPWritePolicy, PlacementFollowsTheLowerCasedExtension)
{
    const XMPWritePolicy policy{E, S, E, true, false};
    struct Case {
        const char* extension;
        std::optional<XMPWritePlacement> expected;
    };
    const Case cases[] = {
        {"jpg", E},
        {"JPEG", E},
        {"Jpg", E},
        {"heic", S},
        {"HEIF", S},
        {"hif", S},
        {"DNG", E},
        {"nef", std::nullopt},
        {"tif", std::nullopt},
        {"png", std::nullopt},
        {"mov", std::nullopt},
        {"", std::nullopt},
        {"jpg.xmp", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(policy.placementForExtension(QString::fromUtf8(c.extension)), c.expected);
    }
}
