#include "Kestrum/endpoint/MediaEndpointCapabilities.h"

#include <gtest/gtest.h>

using namespace kestrum;
using EndpointCaps = MediaEndpointCapabilities;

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
        EndpointCaps member;
        qint64 rawValue;
    };
    const Case cases[] = {
        {"permanentlyDelete", EndpointCaps::permanentlyDelete, 1},
        {"trash", EndpointCaps::trash, 2},
        {"rename", EndpointCaps::rename, 4},
        {"writeXMPSidecar", EndpointCaps::writeXMPSidecar, 32},
        {"writeEmbeddedXMP", EndpointCaps::writeEmbeddedXMP, 64},
        {"updateEXIF", EndpointCaps::updateEXIF, 256},
        {"setFinderLabel", EndpointCaps::setFinderLabel, 512},
        {"setUserImmutable", EndpointCaps::setUserImmutable, 1024},
        {"updateMetadata", EndpointCaps::updateMetadata, 2048},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.member.rawValue(), c.rawValue);
        EXPECT_EQ(EndpointCaps(c.rawValue), c.member);
    }
    const EndpointCaps everything{EndpointCaps::permanentlyDelete,
                                  EndpointCaps::trash,
                                  EndpointCaps::rename,
                                  EndpointCaps::writeXMPSidecar,
                                  EndpointCaps::writeEmbeddedXMP,
                                  EndpointCaps::updateEXIF,
                                  EndpointCaps::setFinderLabel,
                                  EndpointCaps::setUserImmutable,
                                  EndpointCaps::updateMetadata};
    EXPECT_EQ(everything.rawValue(), 3943);
}

TEST(MediaEndpointCapabilities, SeveralFlagsAreMetOnlyWhenAllArePresent)
{
    const EndpointCaps ftp{EndpointCaps::permanentlyDelete, EndpointCaps::writeXMPSidecar,
                           EndpointCaps::updateMetadata};
    EXPECT_TRUE(ftp.contains(EndpointCaps::updateMetadata));
    EXPECT_TRUE(ftp.contains(EndpointCaps{EndpointCaps::permanentlyDelete, EndpointCaps::updateMetadata}));
    EXPECT_FALSE(ftp.contains(EndpointCaps{EndpointCaps::trash, EndpointCaps::updateMetadata}));
    EXPECT_FALSE(ftp.contains(EndpointCaps::writeEmbeddedXMP));
    EXPECT_TRUE(ftp.contains(EndpointCaps{}));
    EXPECT_FALSE(EndpointCaps{}.contains(EndpointCaps::trash));
}

TEST(MediaEndpointCapabilities, SetOperations)
{
    const EndpointCaps photos{EndpointCaps::trash, EndpointCaps::updateEXIF};
    const EndpointCaps overlay = photos | EndpointCaps::updateMetadata;
    EXPECT_EQ(overlay, (EndpointCaps{EndpointCaps::trash, EndpointCaps::updateEXIF, EndpointCaps::updateMetadata}));
    EXPECT_EQ(overlay | EndpointCaps::updateMetadata, overlay);
    EXPECT_EQ(overlay.unionWith(photos), overlay);

    EXPECT_EQ((overlay & EndpointCaps{EndpointCaps::trash, EndpointCaps::rename}), EndpointCaps::trash);
    EXPECT_EQ(overlay.intersection(EndpointCaps::rename), EndpointCaps{});
    EXPECT_EQ((overlay ^ EndpointCaps{EndpointCaps::trash, EndpointCaps::rename}),
              (EndpointCaps{EndpointCaps::rename, EndpointCaps::updateEXIF, EndpointCaps::updateMetadata}));
    EXPECT_EQ(overlay.subtracting(photos), EndpointCaps::updateMetadata);

    EXPECT_TRUE(photos.isSubsetOf(overlay));
    EXPECT_TRUE(photos.isStrictSubsetOf(overlay));
    EXPECT_FALSE(overlay.isSubsetOf(photos));
    EXPECT_TRUE(overlay.isSupersetOf(photos));
    EXPECT_TRUE(overlay.isStrictSupersetOf(photos));
    EXPECT_TRUE(photos.isSubsetOf(photos));
    EXPECT_FALSE(photos.isStrictSubsetOf(photos));
    EXPECT_TRUE(photos.isDisjointWith(EndpointCaps::rename));
    EXPECT_FALSE(photos.isDisjointWith(overlay));

    EndpointCaps camera;
    EXPECT_TRUE(camera.isEmpty());
    camera.insert(EndpointCaps::permanentlyDelete);
    camera.insert(EndpointCaps::permanentlyDelete);
    EXPECT_EQ(camera, EndpointCaps::permanentlyDelete);
    camera.remove(EndpointCaps::permanentlyDelete);
    camera.remove(EndpointCaps::trash);
    EXPECT_TRUE(camera.isEmpty());
    EXPECT_EQ(camera, EndpointCaps(0));
}
