#include "Kestrum/endpoint/MediaEndpointCapabilities.h"

#include <gtest/gtest.h>

using namespace kestrum;
using Caps = MediaEndpointCapabilities;

namespace kestrum {
void PrintTo(const MediaEndpointCapabilities& caps, std::ostream* os)
{
    *os << "capabilities " << caps.rawValue();
}
} // namespace kestrum

TEST(MediaEndpointCapabilities, MembersHaveTheirRawValues)
{
    struct Case {
        const char* name;
        Caps member;
        qint64 rawValue;
    };
    const Case cases[] = {
        {"permanentlyDelete", Caps::permanentlyDelete, 1},
        {"trash", Caps::trash, 2},
        {"rename", Caps::rename, 4},
        {"writeXMPSidecar", Caps::writeXMPSidecar, 32},
        {"writeEmbeddedXMP", Caps::writeEmbeddedXMP, 64},
        {"updateEXIF", Caps::updateEXIF, 256},
        {"setFinderLabel", Caps::setFinderLabel, 512},
        {"setUserImmutable", Caps::setUserImmutable, 1024},
        {"updateMetadata", Caps::updateMetadata, 2048},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.member.rawValue(), c.rawValue);
        EXPECT_EQ(Caps(c.rawValue), c.member);
    }
    const Caps everything{Caps::permanentlyDelete, Caps::trash,      Caps::rename,         Caps::writeXMPSidecar,
                          Caps::writeEmbeddedXMP,  Caps::updateEXIF, Caps::setFinderLabel, Caps::setUserImmutable,
                          Caps::updateMetadata};
    EXPECT_EQ(everything.rawValue(), 3943);
}

TEST(MediaEndpointCapabilities, SeveralFlagsAreMetOnlyWhenAllArePresent)
{
    const Caps ftp{Caps::permanentlyDelete, Caps::writeXMPSidecar, Caps::updateMetadata};
    EXPECT_TRUE(ftp.contains(Caps::updateMetadata));
    EXPECT_TRUE(ftp.contains(Caps{Caps::permanentlyDelete, Caps::updateMetadata}));
    EXPECT_FALSE(ftp.contains(Caps{Caps::trash, Caps::updateMetadata}));
    EXPECT_FALSE(ftp.contains(Caps::writeEmbeddedXMP));
    EXPECT_TRUE(ftp.contains(Caps{}));
    EXPECT_FALSE(Caps{}.contains(Caps::trash));
}

TEST(MediaEndpointCapabilities, SetOperations)
{
    const Caps photos{Caps::trash, Caps::updateEXIF};
    const Caps overlay = photos | Caps::updateMetadata;
    EXPECT_EQ(overlay, (Caps{Caps::trash, Caps::updateEXIF, Caps::updateMetadata}));
    EXPECT_EQ(overlay | Caps::updateMetadata, overlay);
    EXPECT_EQ(overlay.unionWith(photos), overlay);

    EXPECT_EQ((overlay & Caps{Caps::trash, Caps::rename}), Caps::trash);
    EXPECT_EQ(overlay.intersection(Caps::rename), Caps{});
    EXPECT_EQ((overlay ^ Caps{Caps::trash, Caps::rename}),
              (Caps{Caps::rename, Caps::updateEXIF, Caps::updateMetadata}));
    EXPECT_EQ(overlay.subtracting(photos), Caps::updateMetadata);

    EXPECT_TRUE(photos.isSubsetOf(overlay));
    EXPECT_TRUE(photos.isStrictSubsetOf(overlay));
    EXPECT_FALSE(overlay.isSubsetOf(photos));
    EXPECT_TRUE(overlay.isSupersetOf(photos));
    EXPECT_TRUE(overlay.isStrictSupersetOf(photos));
    EXPECT_TRUE(photos.isSubsetOf(photos));
    EXPECT_FALSE(photos.isStrictSubsetOf(photos));
    EXPECT_TRUE(photos.isDisjointWith(Caps::rename));
    EXPECT_FALSE(photos.isDisjointWith(overlay));

    Caps camera;
    EXPECT_TRUE(camera.isEmpty());
    camera.insert(Caps::permanentlyDelete);
    camera.insert(Caps::permanentlyDelete);
    EXPECT_EQ(camera, Caps::permanentlyDelete);
    camera.remove(Caps::permanentlyDelete);
    camera.remove(Caps::trash);
    EXPECT_TRUE(camera.isEmpty());
    EXPECT_EQ(camera, Caps(0));
}
