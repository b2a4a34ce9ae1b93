#include "Kestrum/filesystem/FilesystemFileLock.h"
#include "Kestrum/filesystem/FilesystemMutationEventTracker.h"
#include "Kestrum/model/MediaAssetSelection.h"

#include "ImmutableFlag.h"
#include "WritingEndpointSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::WritingFilesystemEndpoint;
using Kind = MediaEndpointOperationFailureReason::Kind;

// A folder of items and a Trash of its own (XDG_DATA_HOME points into the
// temporary folder, so the user's real Trash is never touched).
struct TrashFixture {
    QTemporaryDir dir;
    QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    bool setDataHome = qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + "/data"));
    std::unique_ptr<WritingFilesystemEndpoint> endpoint;

    TrashFixture()
    {
        QDir().mkpath(dir.path() + "/photos");
        QDir().mkpath(dir.path() + "/data");
        endpoint = std::make_unique<WritingFilesystemEndpoint>(
            FilesystemEndpoint::Roots{test::directRoot(dir.path() + "/photos")}, false);
    }
    ~TrashFixture()
    {
        if (savedDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedDataHome);
    }

    QString path(const QString& name) const { return dir.path() + "/photos/" + name; }
    CullableRef item(const QString& base) const { return endpoint->item(path(base)); }
    QStringList trashed() const
    {
        QStringList names = QDir(dir.path() + "/data/Trash/files").entryList(QDir::Files);
        names.sort();
        return names;
    }
    QStringList trashInfos() const { return QDir(dir.path() + "/data/Trash/info").entryList(QDir::Files); }
};

TEST(FilesystemEndpointTrash, MovesEveryFileOfEachItemToTheTrash)
{
    TrashFixture f;
    for (const char* name : {"A.CR3", "A.JPG", "A.xmp", "B.JPG", "C.JPG"})
        test::touch(f.path(name));
    const auto id = MediaEndpointMutationID::create();

    const auto result = f.endpoint->moveToTrash({f.item("A"), f.item("B")}, MediaAssetSelection::all(), id);

    EXPECT_EQ(result.succeeded, (std::vector<CullableRef>{f.item("A"), f.item("B")}));
    EXPECT_EQ(f.trashed(), (QStringList{"A.CR3", "A.JPG", "A.xmp", "B.JPG"}));
    EXPECT_TRUE(QFile::exists(f.path("C.JPG")));
    EXPECT_EQ(FilesystemMutationEventTracker::shared()->consumeMutationIDs(f.path("A.xmp")),
              QSet<MediaEndpointMutationID>{id});
    FilesystemMutationEventTracker::shared()->unregister(id);
}

TEST(FilesystemEndpointTrash, AFileThatCannotBeTrashedBringsTheItemsEarlierFilesBack)
{
    TrashFixture f;
    for (const char* name : {"A.CR3", "A.JPG", "A.xmp", "B.JPG"})
        test::touch(f.path(name));
    // Sidecars go last: the media files are in the Trash when it fails.
    vantrel::test::ImmutableFlag stuck(f.path("A.xmp"));
    REQUIRE_IMMUTABLE_FLAG(stuck);

    test::LogLines log;
    const auto result = f.endpoint->moveToTrash({f.item("A"), f.item("B")}, MediaAssetSelection::all(), std::nullopt);

    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0].ref, f.item("A"));
    EXPECT_EQ(result.failed[0].reason.kind(), Kind::permissionDenied);
    EXPECT_EQ(result.succeeded, std::vector<CullableRef>{f.item("B")});
    for (const char* name : {"A.CR3", "A.JPG", "A.xmp"})
        EXPECT_TRUE(QFile::exists(f.path(name))) << name;
    EXPECT_EQ(f.trashed(), QStringList{"B.JPG"});
    EXPECT_EQ(f.trashInfos().size(), 1); // the records of the files put back are gone
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].startsWith("Trash failed: source='" + f.path("A.xmp") + "' error='"))
        << log.lines[0].toStdString();
    EXPECT_TRUE(log.lines[0].endsWith("' restored=2 rollbackFailures=''")) << log.lines[0].toStdString();
}

TEST(FilesystemEndpointTrash, LockedMediaFilesRefuseTrashAndDeletionButLockedSidecarsDoNot)
{
    TrashFixture f;
    for (const char* name : {"A.CR3", "A.xmp", "B.CR3", "B.xmp"})
        test::touch(f.path(name));
    setUserImmutable(f.path("A.CR3"), true);
    setUserImmutable(f.path("B.xmp"), true);

    const auto trash = f.endpoint->moveToTrash({f.item("A")}, MediaAssetSelection::all(), std::nullopt);
    const auto deletion =
        f.endpoint->deletePermanently({f.item("A"), f.item("B")}, MediaAssetSelection::all(), std::nullopt);

    ASSERT_EQ(trash.failed.size(), 1u);
    EXPECT_EQ(trash.failed[0].reason.kind(), Kind::permissionDenied);
    ASSERT_EQ(deletion.failed.size(), 1u);
    EXPECT_EQ(deletion.failed[0].reason.kind(), Kind::permissionDenied);
    EXPECT_EQ(deletion.succeeded, std::vector<CullableRef>{f.item("B")});
    EXPECT_TRUE(QFile::exists(f.path("A.CR3")) && QFile::exists(f.path("A.xmp")));
    EXPECT_FALSE(QFile::exists(f.path("B.CR3")) || QFile::exists(f.path("B.xmp")));
    EXPECT_TRUE(f.trashed().isEmpty());
}

TEST(FilesystemEndpointTrash, RefusalsAndUnknownItems)
{
    TrashFixture f;
    test::touch(f.path("A.CR3"));
    CullableRef plainPath = f.item("A");
    plainPath.rawValue = f.path("A");
    CullableRef elsewhere = f.item("A");
    elsewhere.endpointID = MediaEndpointID{"elsewhere"};

    const auto result =
        f.endpoint->moveToTrash({plainPath, elsewhere, f.item("NONE")}, MediaAssetSelection::all(), std::nullopt);
    ASSERT_EQ(result.failed.size(), 3u);
    EXPECT_EQ(result.failed[0].reason.kind(), Kind::notFound);
    EXPECT_EQ(result.failed[1].reason.kind(), Kind::wrongEndpoint);
    EXPECT_EQ(result.failed[2].reason.kind(), Kind::notFound);

    f.endpoint->setCapabilities(f.endpoint->capabilities().subtracting(MediaEndpointCapabilities::trash |
                                                                       MediaEndpointCapabilities::permanentlyDelete));
    EXPECT_EQ(f.endpoint->moveToTrash({f.item("A")}, MediaAssetSelection::all(), std::nullopt).failed[0].reason,
              MediaEndpointOperationFailureReason::unsupportedOperation("Trash is not supported"));
    EXPECT_EQ(f.endpoint->deletePermanently({f.item("A")}, MediaAssetSelection::all(), std::nullopt).failed[0].reason,
              MediaEndpointOperationFailureReason::unsupportedOperation("Delete is not supported"));
    EXPECT_TRUE(QFile::exists(f.path("A.CR3")));
}

TEST(FilesystemEndpointTrash, PrecomputedListsHoldEachItemsFilesAndHonourTheSelection)
{
    TrashFixture f;
    for (const char* name : {"A.CR3", "A.JPG", "A.CR3.dop", "B.JPG", "notes.txt"})
        test::touch(f.path(name));
    const auto listed = f.endpoint->assetURLsByDirectory({f.item("A"), f.item("B"), f.item("NONE")});
    ASSERT_EQ(listed.size(), 3u);
    QStringList a = listed.at(f.item("A"));
    a.sort();
    EXPECT_EQ(a, (QStringList{f.path("A.CR3"), f.path("A.CR3.dop"), f.path("A.JPG")}));
    EXPECT_TRUE(listed.at(f.item("NONE")).isEmpty());

    const auto result = f.endpoint->deletePermanently({f.item("A"), f.item("NONE")},
                                                      MediaAssetSelection::kind(MediaAssetKind::raw), std::nullopt);
    EXPECT_EQ(result.succeeded, std::vector<CullableRef>{f.item("A")});
    EXPECT_EQ(result.failed.size(), 1u);
    EXPECT_FALSE(QFile::exists(f.path("A.CR3")) || QFile::exists(f.path("A.CR3.dop")));
    EXPECT_TRUE(QFile::exists(f.path("A.JPG")));
}

TEST(FilesystemEndpointTrash, ACopyWithDeletionListsDeletesItemsOneAtATimeFromThoseLists)
{
    TrashFixture f;
    for (const char* name : {"A.CR3", "A.JPG", "B.JPG"})
        test::touch(f.path(name));
    const auto copy = f.endpoint->withDeletionAssetURLsByDirectory({f.item("A"), f.item("B")});
    EXPECT_TRUE(f.endpoint->deletionAssetURLsByRef().empty());
    EXPECT_EQ(copy->deletionAssetURLsByRef(), f.endpoint->assetURLsByDirectory({f.item("A"), f.item("B")}));
    EXPECT_EQ(copy->id(), f.endpoint->id());

    for (const char* item : {"A", "B"}) {
        SCOPED_TRACE(item);
        const auto result = copy->deletePermanently({f.item(item)}, MediaAssetSelection::all(), std::nullopt);
        EXPECT_EQ(result.succeeded, std::vector<CullableRef>{f.item(item)});
    }
    EXPECT_FALSE(QFile::exists(f.path("A.CR3")) || QFile::exists(f.path("A.JPG")) || QFile::exists(f.path("B.JPG")));
}

} // namespace
} // namespace kestrum
