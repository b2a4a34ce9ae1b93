#include "Kestrum/filesystem/FilesystemBackupPlan.h"

#include "FilesystemTestSupport.h"
#include "ImmutableFlag.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kestrum;
using vantrel::test::ImmutableFlag;

namespace {

QStringList hiddenEntries(const QString& folder)
{
    QStringList hidden;
    for (const QString& name : QDir(folder).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot))
        if (name.startsWith(u'.'))
            hidden.append(name);
    return hidden;
}

struct Destinations {
    vantrel::test::TempFolder temp;
    std::vector<FilesystemBackupPlan::Move> moves;

    // A planned move of a new file onto `name`, which holds "old <name>".
    void occupied(const QString& name)
    {
        temp.write(name, "old " + name.toUtf8());
        fresh(name);
    }
    void fresh(const QString& name) { moves.push_back({temp.filePath("incoming/" + name), temp.filePath(name)}); }
};

} // namespace

TEST(FilesystemBackupPlan, NothingToBackUpMakesNoPlanAndNoFolder)
{
    Destinations d;
    d.fresh("A.JPG");
    d.temp.write("Same.JPG", "unchanged name");
    d.moves.push_back({d.temp.filePath("Same.JPG"), d.temp.filePath("Same.JPG")});

    EXPECT_FALSE(FilesystemBackupPlan::make(d.moves, false).has_value());
    EXPECT_TRUE(hiddenEntries(d.temp.path()).isEmpty());
}

TEST(FilesystemBackupPlan, TheSameFileUnderAnotherNameIsBackedUpOnlyForCreations)
{
    // A hard link stands for the other spelling of a name on a case-insensitive
    // volume: two paths, one file.
    Destinations d;
    d.temp.write("img.jpg", "photo");
    ASSERT_EQ(::link(QFile::encodeName(d.temp.filePath("img.jpg")).constData(),
                     QFile::encodeName(d.temp.filePath("IMG.JPG")).constData()),
              0);
    d.moves.push_back({d.temp.filePath("img.jpg"), d.temp.filePath("IMG.JPG")});

    EXPECT_FALSE(FilesystemBackupPlan::make(d.moves, true).has_value());
    const auto plan = FilesystemBackupPlan::make(d.moves, false);
    ASSERT_TRUE(plan.has_value());
    EXPECT_FALSE(QFile::exists(d.temp.filePath("IMG.JPG")));
    plan->restore();
    EXPECT_EQ(test::readAll(d.temp.filePath("IMG.JPG")), "photo");
}

TEST(FilesystemBackupPlan, BacksUpBesideTheFilesAndRestoresOverNewContent)
{
    Destinations d;
    d.occupied("A.JPG");
    d.fresh("A.xmp");
    QDir(d.temp.path()).mkpath("A.CR3"); // a folder in the way is moved aside like a file
    d.fresh("A.CR3");

    const auto plan = FilesystemBackupPlan::make(d.moves, false);
    ASSERT_TRUE(plan.has_value());
    ASSERT_EQ(plan->backups().size(), 2u);
    ASSERT_EQ(plan->backupFolders().size(), 1u);
    EXPECT_EQ(QFileInfo(plan->backupFolders()[0]).absolutePath(), d.temp.path());
    EXPECT_TRUE(QFileInfo(plan->backupFolders()[0]).fileName().startsWith(".KestrumOverwriteBackup-"));
    EXPECT_FALSE(QFile::exists(d.temp.filePath("A.JPG")));
    EXPECT_FALSE(QFile::exists(d.temp.filePath("A.CR3")));

    // The failed request wrote one new file and had already removed the other.
    d.temp.write("A.JPG", "new");
    plan->restore();

    EXPECT_EQ(test::readAll(d.temp.filePath("A.JPG")), "old A.JPG");
    EXPECT_TRUE(QFileInfo(d.temp.filePath("A.CR3")).isDir());
    EXPECT_TRUE(hiddenEntries(d.temp.path()).isEmpty());
}

TEST(FilesystemBackupPlan, DiscardRemovesTheBackupsOnceAndThenNothing)
{
    Destinations d;
    d.occupied("A.JPG");
    const auto plan = FilesystemBackupPlan::make(d.moves, false);
    ASSERT_TRUE(plan.has_value());
    plan->discard();
    EXPECT_TRUE(hiddenEntries(d.temp.path()).isEmpty());
    EXPECT_NO_THROW(plan->discard());
}

TEST(FilesystemBackupPlan, AFailureWhileBackingUpPutsTheEarlierBackupsBack)
{
    Destinations d;
    for (const char* name : {"A.JPG", "B.JPG", "C.JPG", "D.JPG"})
        d.occupied(name);
    ImmutableFlag stuck(d.temp.filePath("C.JPG"));
    REQUIRE_IMMUTABLE_FLAG(stuck);

    EXPECT_THROW(FilesystemBackupPlan::make(d.moves, false), std::system_error);
    for (const char* name : {"A.JPG", "B.JPG", "C.JPG", "D.JPG"})
        EXPECT_EQ(test::readAll(d.temp.filePath(name)), "old " + QByteArray(name)) << name;
    EXPECT_TRUE(hiddenEntries(d.temp.path()).isEmpty());
}

TEST(FilesystemBackupPlan, RestoreGoesOnPastAFailingPairAndReportsIt)
{
    Destinations d;
    d.occupied("A.JPG");
    d.occupied("B.JPG");
    const auto plan = FilesystemBackupPlan::make(d.moves, false);
    ASSERT_TRUE(plan.has_value());

    // What now stands at A.JPG cannot be removed.
    d.temp.write("A.JPG", "new");
    ImmutableFlag stuck(d.temp.filePath("A.JPG"));
    REQUIRE_IMMUTABLE_FLAG(stuck);

    try {
        plan->restore();
        FAIL() << "restore succeeded";
    } catch (const FilesystemBackupRestoreError& error) {
        ASSERT_EQ(error.failures.size(), 1u);
        EXPECT_EQ(error.failures[0].original, d.moves[0].destination);
        EXPECT_TRUE(error.message().startsWith("Could not restore replaced files: A.JPG ("));
    }
    EXPECT_EQ(test::readAll(d.temp.filePath("B.JPG")), "old B.JPG");
    // The backup of A.JPG is kept.
    EXPECT_EQ(test::readAll(plan->backups()[0].backup), "old A.JPG");
}

TEST(FilesystemBackupPlan, RestoreNeverRemovesAFileTheOwnerCouldNotTakeBack)
{
    // A moved photo whose way back to its source failed stands at the
    // original path: it is the only copy, so it stays, and so does the backup.
    Destinations d;
    d.occupied("A.JPG");
    d.occupied("B.JPG");
    const auto plan = FilesystemBackupPlan::make(d.moves, false);
    ASSERT_TRUE(plan.has_value());
    d.temp.write("A.JPG", "moved photo");
    d.temp.write("B.JPG", "copy to drop");

    try {
        plan->restore({d.temp.filePath("A.JPG")});
        FAIL() << "restore succeeded";
    } catch (const FilesystemBackupRestoreError& error) {
        ASSERT_EQ(error.failures.size(), 1u);
        EXPECT_EQ(error.failures[0].original, d.temp.filePath("A.JPG"));
    }
    EXPECT_EQ(test::readAll(d.temp.filePath("A.JPG")), "moved photo");
    EXPECT_EQ(test::readAll(plan->backups()[0].backup), "old A.JPG");
    EXPECT_EQ(test::readAll(d.temp.filePath("B.JPG")), "old B.JPG");
}

TEST(FilesystemBackupPlan, AFileThePlanItselfMovesIsNeverBackedUp)
{
    // Two files of one request whose names differ in letter case only: the
    // one planned to land on the other is refused by the move, never by
    // taking the other away.
    Destinations d;
    d.temp.write("A.CR3", "upper");
    d.temp.write("A.cr3", "lower");
    d.moves.push_back({d.temp.filePath("A.CR3"), d.temp.filePath("A.cr3")});
    d.moves.push_back({d.temp.filePath("A.cr3"), d.temp.filePath("A.cr3")});

    EXPECT_FALSE(FilesystemBackupPlan::make(d.moves, false).has_value());
    EXPECT_EQ(test::readAll(d.temp.filePath("A.cr3")), "lower");
}
