#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/MediaEndpointContainerNode.h"
#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/CullableContainerMembership.h"
#include "Kestrum/model/PathText.h"

#include "FilesystemTestSupport.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::ReadingFilesystemEndpoint;

TEST(FilesystemEndpointContainers, FoldersBecomeNodesBelowTheirRoot)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/A/B");
    QDir().mkpath(dir.path() + "/.hidden");
    test::touch(dir.path() + "/file.jpg");

    ReadingFilesystemEndpoint flat({test::directRoot(dir.path())}, false);
    const auto flatNodes = flat.loadContainerNodes({});
    ASSERT_EQ(flatNodes.size(), 1u);
    EXPECT_EQ(flatNodes[0].displayName, "A");
    EXPECT_FALSE(flatNodes[0].parentRef);
    EXPECT_FALSE(flatNodes[0].assetCount);
    EXPECT_EQ(flatNodes[0].capabilities.rawValue(), 4);
    EXPECT_EQ(flatNodes[0].ref.rawValue, fileURLText(dir.path() + "/A", true));
    EXPECT_EQ(flatNodes[0].containerRef->rawValue, flatNodes[0].ref.rawValue);

    ReadingFilesystemEndpoint deep({test::directRoot(dir.path())}, true);
    const auto nodes = deep.loadContainerNodes({});
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1].displayName, "B");
    ASSERT_TRUE(nodes[1].parentRef);
    EXPECT_EQ(nodes[1].parentRef->rawValue, nodes[0].ref.rawValue);

    ReadingFilesystemEndpoint gone({test::directRoot(dir.path()), test::directRoot(dir.path() + "/gone")}, true);
    EXPECT_THROW(gone.loadContainerNodes({}), MediaEndpointReadError);
}

TEST(FilesystemEndpointContainers, MembershipsNameTheItemsFolder)
{
    QTemporaryDir dir;
    test::touch(dir.path() + "/F/IMG.JPG");
    test::touch(dir.path() + "/F/ONLY.xmp");
    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path() + "/F")}, false);
    const CullableRef item{endpoint.id(), fileURLText(dir.path() + "/F/IMG")};
    const CullableRef foreign{MediaEndpointID{"other"}, item.rawValue};
    const CullableRef deleted{endpoint.id(), fileURLText(dir.path() + "/F/GONE")};
    const CullableRef goneFolder{endpoint.id(), fileURLText(dir.path() + "/G/IMG")};
    const auto batch = endpoint.loadContainerMemberships({item, foreign, deleted, goneFolder, item}, {});
    EXPECT_EQ(batch.valuesByRef().at(item).containers,
              (std::vector<MediaEndpointContainerRef>{{endpoint.id(), fileURLText(dir.path() + "/F", true)}}));
    EXPECT_EQ(batch.failuresByRef().at(foreign), MediaEndpointReadError::wrongEndpoint());
    EXPECT_EQ(batch.failuresByRef().at(deleted), MediaEndpointReadError::notFound());
    EXPECT_EQ(batch.failuresByRef().at(goneFolder), MediaEndpointReadError::notFound());
}

TEST(FilesystemEndpointContainers, TargetedListingsDescribeItemsAsTheyAreNow)
{
    QTemporaryDir dir;
    const QString f = dir.path();
    test::touch(f + "/IMG_1.CR3");
    test::touch(f + "/IMG_1.xmp");
    test::touch(f + "/IMG_2.aae");
    test::touch(f + "/IMG_3.JPG");
    ReadingFilesystemEndpoint endpoint({test::directRoot(f)}, false);
    endpoint.loadCullables({});
    const auto ref = [&](const char* stem) { return CullableRef{endpoint.id(), fileURLText(f + "/" + stem)}; };
    ASSERT_TRUE(QFile::rename(f + "/IMG_1.CR3", f + "/OTHER.CR3"));
    ASSERT_TRUE(QFile::remove(f + "/IMG_3.JPG"));

    const CullableRef plainPath{endpoint.id(), f + "/IMG_2"};
    const CullableRef outside{endpoint.id(), fileURLText("/elsewhere/IMG")};
    const CullableRef foreign{MediaEndpointID{"other"}, ref("IMG_2").rawValue};
    const auto batch = endpoint.loadCullables(
        {ref("IMG_1"), ref("IMG_2"), ref("IMG_3"), plainPath, outside, foreign, ref("IMG_2")}, {});
    ASSERT_EQ(batch.valuesByRef().size(), 1u);
    const Cullable& companionOnly = batch.valuesByRef().at(ref("IMG_2"));
    EXPECT_EQ(companionOnly.baseName, "IMG_2");
    ASSERT_EQ(companionOnly.assets.size(), 1u);
    EXPECT_EQ(companionOnly.assets[0].kind, MediaAssetKind::companion);
    EXPECT_EQ(batch.failuresByRef().size(), 1u);
    EXPECT_EQ(batch.absentRefs(), (std::unordered_set<CullableRef>{ref("IMG_1"), ref("IMG_3"), plainPath, outside}));
    EXPECT_EQ(endpoint.assetURLIndex()->urls(ref("IMG_1").rawValue), QStringList{f + "/IMG_1.xmp"});
    EXPECT_EQ(endpoint.assetURLIndex()->urls(ref("IMG_3").rawValue), std::nullopt);
}

} // namespace
} // namespace kestrum
