#include "Kestrum/filesystem/FilesystemFileLock.h"
#include "Kestrum/model/FinderLabel.h"
#include "Kestrum/model/MediaAssetSelection.h"

#include "WritingEndpointSupport.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::WritingFilesystemEndpoint;

struct ItemFixture {
    QTemporaryDir dir;
    WritingFilesystemEndpoint endpoint{{test::directRoot(dir.path())}, false};
    ItemFixture()
    {
        for (const char* name : {"IMG.CR3", "IMG.JPG", "IMG.xmp"})
            test::touch(path(name));
    }
    QString path(const QString& name) const { return dir.path() + "/" + name; }
    CullableRef item() const { return endpoint.item(path("IMG")); }
};

TEST(FilesystemEndpointLabelsAndLocks, LockingLeavesSidecarsUnlockedAndUnlockingClearsEveryFile)
{
    ItemFixture f;
    setUserImmutable(f.path("IMG.xmp"), true);

    const auto locked = f.endpoint.setItemsUserImmutable({f.item()}, true, MediaAssetSelection::all(), std::nullopt);
    EXPECT_EQ(locked.succeeded.size(), 1u);
    EXPECT_EQ(readUserImmutable(f.path("IMG.CR3")), true);
    EXPECT_EQ(readUserImmutable(f.path("IMG.JPG")), true);
    EXPECT_EQ(readUserImmutable(f.path("IMG.xmp")), false);

    // Locked items are not refused here, unlike Trash and deletion.
    const auto unlocked = f.endpoint.setItemsUserImmutable({f.item()}, false, MediaAssetSelection::all(), std::nullopt);
    EXPECT_EQ(unlocked.succeeded.size(), 1u);
    for (const char* name : {"IMG.CR3", "IMG.JPG", "IMG.xmp"})
        EXPECT_EQ(readUserImmutable(f.path(name)), false) << name;
}

TEST(FilesystemEndpointLabelsAndLocks, LabelsReachLockedFilesAndKeepMediaLocked)
{
    ItemFixture f;
    setUserImmutable(f.path("IMG.CR3"), true);
    setUserImmutable(f.path("IMG.xmp"), true);

    const auto result =
        f.endpoint.setItemsFinderLabel({f.item()}, FinderLabel::red, MediaAssetSelection::all(), std::nullopt);

    EXPECT_EQ(result.succeeded.size(), 1u);
    for (const char* name : {"IMG.CR3", "IMG.JPG", "IMG.xmp"})
        EXPECT_EQ(readFinderLabel(QUrl::fromLocalFile(f.path(name))), FinderLabel::red) << name;
    EXPECT_EQ(readUserImmutable(f.path("IMG.CR3")), true);
    EXPECT_EQ(readUserImmutable(f.path("IMG.xmp")), false);
}

TEST(FilesystemEndpointLabelsAndLocks, TheSelectionNamesTheFilesAndNoneRemovesTheLabel)
{
    ItemFixture f;
    f.endpoint.setItemsFinderLabel({f.item()}, FinderLabel::green, MediaAssetSelection::all(), std::nullopt);

    f.endpoint.setItemsFinderLabel({f.item()}, FinderLabel::none, MediaAssetSelection::kind(MediaAssetKind::raw),
                                   std::nullopt);
    f.endpoint.setItemsUserImmutable({f.item()}, true, MediaAssetSelection::kind(MediaAssetKind::processed),
                                     std::nullopt);

    EXPECT_EQ(readFinderLabel(QUrl::fromLocalFile(f.path("IMG.CR3"))), FinderLabel::none);
    EXPECT_EQ(readFinderLabel(QUrl::fromLocalFile(f.path("IMG.JPG"))), FinderLabel::green);
    EXPECT_EQ(readUserImmutable(f.path("IMG.CR3")), false);
    EXPECT_EQ(readUserImmutable(f.path("IMG.JPG")), true);
}

} // namespace
} // namespace kestrum
