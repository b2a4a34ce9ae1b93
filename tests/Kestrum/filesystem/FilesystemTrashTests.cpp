#include "Kestrum/filesystem/FilesystemTrash.h"

#include "Kestrum/filesystem/FilesystemTrashFailure.h"

#include "FilesystemTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <system_error>

namespace kestrum {
namespace {

// A folder of files and a Trash of its own (XDG_DATA_HOME points into the
// temporary folder, so the user's real Trash is never touched).
struct TrashFolderFixture {
    QTemporaryDir dir;
    QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    bool setDataHome = qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + "/data"));

    TrashFolderFixture()
    {
        QDir().mkpath(dir.path() + "/photos");
        QDir().mkpath(dir.path() + "/data");
    }
    ~TrashFolderFixture()
    {
        if (savedDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedDataHome);
    }

    QString path(const QString& name) const { return dir.path() + "/photos/" + name; }
    QStringList trashed() const { return QDir(dir.path() + "/data/Trash/files").entryList(QDir::Files); }
    QStringList trashInfos() const { return QDir(dir.path() + "/data/Trash/info").entryList(QDir::Files); }
};

TEST(FilesystemTrash, AFileMovedBackLeavesNoRecordInTheTrash)
{
    TrashFolderFixture f;
    test::touch(f.path("A.JPG"), "jpeg");
    const QString trashedPath = FilesystemTrash::trashFile(f.path("A.JPG"));
    ASSERT_EQ(f.trashed(), QStringList{"A.JPG"});
    ASSERT_EQ(f.trashInfos(), QStringList{"A.JPG.trashinfo"});

    FilesystemTrash::moveBack(trashedPath, f.path("A.JPG"));

    EXPECT_EQ(test::readAll(f.path("A.JPG")), "jpeg");
    EXPECT_EQ(f.trashed(), QStringList{});
    EXPECT_EQ(f.trashInfos(), QStringList{});
}

TEST(FilesystemTrash, MovingBackNeverReplacesWhatStandsAtTheSourceNow)
{
    TrashFolderFixture f;
    test::touch(f.path("A.JPG"), "trashed");
    const QString trashedPath = FilesystemTrash::trashFile(f.path("A.JPG"));
    test::touch(f.path("A.JPG"), "newer");

    EXPECT_THROW(FilesystemTrash::moveBack(trashedPath, f.path("A.JPG")), std::system_error);

    EXPECT_EQ(test::readAll(f.path("A.JPG")), "newer");
    EXPECT_EQ(test::readAll(trashedPath), "trashed");
    EXPECT_EQ(f.trashInfos(), QStringList{"A.JPG.trashinfo"});
}

TEST(FilesystemTrash, AFailureBringsBackTheFilesTrashedBeforeIt)
{
    TrashFolderFixture f;
    test::touch(f.path("A.CR3"), "raw");
    test::touch(f.path("A.JPG"), "jpeg");
    const QStringList paths{f.path("A.CR3"), f.path("A.JPG"), f.path("A.missing"), f.path("A.xmp")};

    try {
        FilesystemTrash::trashFilesWithRollback(paths);
        FAIL() << "a missing file cannot be trashed";
    } catch (const FilesystemTrashFailure& failure) {
        EXPECT_EQ(failure.failedSourceURL, f.path("A.missing"));
        EXPECT_EQ(failure.restoredSourceURLs, (std::vector<QString>{f.path("A.JPG"), f.path("A.CR3")}));
        EXPECT_TRUE(failure.restoreFailures.empty());
    }
    EXPECT_EQ(test::readAll(f.path("A.CR3")), "raw");
    EXPECT_EQ(test::readAll(f.path("A.JPG")), "jpeg");
    EXPECT_EQ(f.trashed(), QStringList{});
    EXPECT_EQ(f.trashInfos(), QStringList{});
}

} // namespace
} // namespace kestrum
