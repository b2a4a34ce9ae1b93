#include "Kestrum/filesystem/CanonicalFileURL.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"

#include "FilesystemTestSupport.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::ReadingFilesystemEndpoint;

TEST(FilesystemEndpointStructure, AnEndpointWithoutRootsOffersEverythingAndContainsNothing)
{
    const ReadingFilesystemEndpoint endpoint({}, true);
    EXPECT_FALSE(endpoint.isNetworkBacked());
    EXPECT_EQ(endpoint.capabilities().rawValue(), 4095);
    EXPECT_TRUE(endpoint.accessibleRootURLs().empty());
    EXPECT_FALSE(endpoint.containsURL("/tmp/x.jpg"));
    EXPECT_EQ(endpoint.kind(), MediaEndpointKind::filesystem);
    EXPECT_NE(ReadingFilesystemEndpoint({}, true).id(), endpoint.id());
}

TEST(FilesystemEndpointStructure, CopiesShareTheIndexAndTheConnectionTracker)
{
    const ReadingFilesystemEndpoint endpoint({}, false);
    const ReadingFilesystemEndpoint copy(endpoint);
    EXPECT_EQ(copy.id(), endpoint.id());
    EXPECT_EQ(copy.assetURLIndex(), endpoint.assetURLIndex());
    EXPECT_EQ(copy.connectionStateTracker(), endpoint.connectionStateTracker());
}

TEST(FilesystemEndpointStructure, ContainsURLComparesCanonicalPaths)
{
    QTemporaryDir dir;
    const QString a = resolvedFileURL(dir.path()) + "/A";
    test::touch(a + "/sub/deep.jpg");
    test::touch(dir.path() + "/AB/x.jpg");
    ASSERT_TRUE(QFile::link(a, dir.path() + "/link"));
    const ReadingFilesystemEndpoint flat({test::directRoot(a)}, false);
    const ReadingFilesystemEndpoint deep({test::directRoot(dir.path() + "/link")}, true);
    struct Case {
        QString path;
        bool flat;
        bool deep;
    } cases[] = {
        {a + "/x.jpg", true, true},
        {a + "/sub/deep.jpg", false, true},
        {dir.path() + "/AB/x.jpg", false, false},
        {dir.path() + "/link/x.jpg", true, true},
        {a + "/sub/../x.jpg", true, true},
        {a + "/./sub/new/file.jpg", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(flat.containsURL(c.path), c.flat);
        EXPECT_EQ(deep.containsURL(c.path), c.deep);
    }
}

TEST(FilesystemEndpointStructure, RefusedScopedRootsAreExaminedButNotAccessible)
{
    QTemporaryDir dir;
    auto refusing = std::make_shared<test::CountingAccess>(true);
    auto granting = std::make_shared<test::CountingAccess>();
    const ReadingFilesystemEndpoint endpoint(
        {test::scopedRoot(dir.path(), refusing), test::scopedRoot(dir.path(), granting), test::directRoot(dir.path())},
        false);
    EXPECT_EQ(granting->starts, granting->stops) << "construction balances its own accesses";
    const auto accessible = endpoint.accessibleRootURLs();
    ASSERT_EQ(accessible.size(), 2u);
    EXPECT_EQ(accessible[0], endpoint.rootUrls()[1]);
    EXPECT_EQ(accessible[1], endpoint.rootUrls()[2]);
}

TEST(FilesystemEndpointStructure, NetworkSharesAreRecognisedByTypeAndByTheDesktopMountFolder)
{
    for (const char* type : {"cifs", "smb3", "nfs", "nfs4", "fuse.sshfs", "fuse.gvfsd-fuse"}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(FilesystemEndpoint::isNetworkFileSystemType(type));
    }
    for (const char* type : {"ext4", "btrfs", "vfat", "exfat", "tmpfs", "fuseblk", ""}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(FilesystemEndpoint::isNetworkFileSystemType(type));
    }
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/gvfs/smb-share:server=nas,share=photos");
    const ReadingFilesystemEndpoint local({test::directRoot(dir.path())}, false);
    EXPECT_FALSE(local.isNetworkBacked());
    const ReadingFilesystemEndpoint share(
        {test::directRoot(dir.path()), test::directRoot(dir.path() + "/gvfs/smb-share:server=nas,share=photos")},
        false);
    EXPECT_TRUE(share.isNetworkBacked());
}

TEST(FilesystemEndpointStructure, ALocalFolderKeepsItsTrash)
{
    QTemporaryDir dir;
    EXPECT_TRUE(FilesystemEndpoint::detectTrashSupport(dir.path()));
    EXPECT_TRUE(FilesystemEndpoint::detectTrashSupport(QDir::homePath()));
}

} // namespace
} // namespace kestrum
