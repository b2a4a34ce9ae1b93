#include "Kestrum/filesystem/FilesystemFileLock.h"
#include "Kestrum/model/FinderLabel.h"
#include "Kestrum/model/MediaAssetSelection.h"

#include "ImmutableFlag.h"
#include "WritingEndpointSupport.h"

#include "Kestrum/filesystem/FilesystemMutationEventTracker.h"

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

TEST(FilesystemEndpointLabelsAndLocks, AFileThatRefusesItsLabelFailsTheItemAndKeepsItsLock)
{
    // The file system's own immutable flag refuses both the unlock and the
    // label: the first file keeps its label and lock, the item fails, its
    // registrations are withdrawn and the next item is labelled.
    struct Case {
        const char* name;
        bool locked;
    } const cases[] = {{"a locked file", true}, {"an unlocked file", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemFixture f;
        test::touch(f.path("NEXT.JPG"));
        if (c.locked)
            setUserImmutable(f.path("IMG.JPG"), true);
        vantrel::test::ImmutableFlag stuck(f.path("IMG.JPG"));
        REQUIRE_IMMUTABLE_FLAG(stuck);
        const auto mutation = MediaEndpointMutationID::create();

        const auto result = f.endpoint.setItemsFinderLabel({f.item(), f.endpoint.item(f.path("NEXT"))},
                                                           FinderLabel::green, MediaAssetSelection::all(), mutation);

        ASSERT_EQ(result.failed.size(), 1u);
        EXPECT_EQ(result.failed[0].ref, f.item());
        EXPECT_EQ(result.failed[0].reason.kind(), MediaEndpointOperationFailureReason::Kind::permissionDenied);
        EXPECT_EQ(result.succeeded, std::vector<CullableRef>{f.endpoint.item(f.path("NEXT"))});
        EXPECT_EQ(readFinderLabel(QUrl::fromLocalFile(f.path("IMG.JPG"))), FinderLabel::none);
        EXPECT_EQ(readUserImmutable(f.path("IMG.JPG")), c.locked);
        EXPECT_EQ(readFinderLabel(QUrl::fromLocalFile(f.path("NEXT.JPG"))), FinderLabel::green);
        EXPECT_TRUE(FilesystemMutationEventTracker::shared()->consumeMutationIDs(f.path("IMG.JPG")).isEmpty());
    }
}

} // namespace
} // namespace kestrum
