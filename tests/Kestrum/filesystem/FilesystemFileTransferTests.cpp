#include "Kestrum/filesystem/FilesystemFileLock.h"
#include "Kestrum/filesystem/FilesystemFileTransfer.h"
#include "Kestrum/model/FileTags.h"

#include "FilesystemTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <system_error>

#include <sys/stat.h>
#include <sys/xattr.h>

using namespace kestrum;

namespace {

int errorCode(const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::system_error& error) {
        return error.code().value();
    }
    return 0;
}

} // namespace

TEST(FilesystemFileTransfer, MovesAndCopiesNeverReplaceAnExistingFile)
{
    vantrel::test::TempFolder temp;
    const QString source = temp.write("A.JPG", "new");
    const QString taken = temp.write("B.JPG", "old");

    EXPECT_EQ(errorCode([&] { moveItemWithoutReplacing(source, taken); }), EEXIST);
    EXPECT_EQ(errorCode([&] { copyFileWithoutReplacing(source, taken); }), EEXIST);
    EXPECT_EQ(test::readAll(taken), "old");
    EXPECT_EQ(test::readAll(source), "new");
    // No temporary copy is left behind.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    copyFileWithoutReplacing(source, temp.filePath("C.JPG"));
    moveItemWithoutReplacing(source, temp.filePath("D.JPG"));
    EXPECT_EQ(test::readAll(temp.filePath("C.JPG")), "new");
    EXPECT_EQ(test::readAll(temp.filePath("D.JPG")), "new");
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(errorCode([&] { moveItemWithoutReplacing(source, temp.filePath("E.JPG")); }), ENOENT);
}

TEST(FilesystemFileTransfer, AMoveAcrossFileSystemsCopiesThenRemoves)
{
    vantrel::test::TempFolder temp;
    QTemporaryDir shared("/dev/shm/vantrel-transfer-XXXXXX");
    struct stat a {};
    struct stat b {};
    if (!shared.isValid() || ::stat(QFile::encodeName(shared.path()).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(temp.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system at hand";
    const QString source = shared.filePath("A.CR3");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(200000, 'r'));
    file.close();
    const bool tagged = ::setxattr(QFile::encodeName(source).constData(), "user.xdg.tags", "Red", 3, 0) == 0;
    temp.write("B.CR3", "old");

    EXPECT_EQ(errorCode([&] { moveItemWithoutReplacing(source, temp.filePath("B.CR3")); }), EEXIST);
    EXPECT_TRUE(QFile::exists(source));

    moveItemWithoutReplacing(source, temp.filePath("A.CR3"));
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(test::readAll(temp.filePath("A.CR3")), QByteArray(200000, 'r'));
    if (tagged) {
        EXPECT_EQ(readFileTagNames(temp.filePath("A.CR3")), QStringList{"Red"});
    }
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(FilesystemFileTransfer, ACopyKeepsModeModificationTimeAndTags)
{
    vantrel::test::TempFolder temp;
    const QString source = temp.write("A.JPG", "bytes");
    const bool tagged = ::setxattr(QFile::encodeName(source).constData(), "user.xdg.tags", "Client,Red", 10, 0) == 0;
    QFile::setPermissions(source, QFile::ReadOwner | QFile::ReadGroup);
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QDateTime past = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);
    ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
    file.close();

    copyFileWithoutReplacing(source, temp.filePath("B.JPG"));
    const QFileInfo copy(temp.filePath("B.JPG"));
    EXPECT_EQ(copy.lastModified().toUTC(), past);
    EXPECT_EQ(copy.permissions() & 0x7777, QFileInfo(source).permissions() & 0x7777);
    if (tagged) {
        EXPECT_EQ(readFileTagNames(temp.filePath("B.JPG")), (QStringList{"Client", "Red"}));
    }
}

TEST(FilesystemFileLock, LockingRemovesEveryWriteBitAndUnlockingGivesTheOwnerHis)
{
    vantrel::test::TempFolder temp;
    const QString path = temp.write("A.CR3", "raw");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                    QFile::ReadOther);
    EXPECT_EQ(readUserImmutable(path), false);

    setUserImmutable(path, true);
    EXPECT_EQ(readUserImmutable(path), true);
    EXPECT_EQ(QFile::permissions(path) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), 0);

    setUserImmutable(path, false);
    EXPECT_EQ(readUserImmutable(path), false);
    EXPECT_EQ(QFile::permissions(path) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
              QFile::WriteOwner);

    EXPECT_EQ(readUserImmutable(temp.filePath("missing")), std::nullopt);
    EXPECT_EQ(errorCode([&] { setUserImmutable(temp.filePath("missing"), true); }), ENOENT);
}
