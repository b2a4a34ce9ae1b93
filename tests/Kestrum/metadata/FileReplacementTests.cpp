#include "Kestrum/metadata/FileReplacement.h"

#include "tests/Kestrum/metadata/MetadataFilePeers.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <filesystem>

using namespace kestrum;
using namespace vantrel::test;

namespace {

const QString kUUID = QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");

} // namespace

TEST(FileReplacement, TemporarySiblingNamesFollowTheTargetsExtension)
{
    struct Case {
        const char* target;
        QString siblingPattern;        // temporarySiblingURL
        QString siblingWithDotPattern; // temporarySiblingURLWithDot
    };
    const Case cases[] = {
        {"/photos/IMG_0001.JPG", "\\.JPG", "\\.JPG"},
        {"/photos/archive.tar.gz", "\\.gz", "\\.gz"},
        {"/photos/README", "", "\\."},
        {"/photos/draft.", "", "\\."},
        {"/photos/.hidden", "", "\\."},
        {"/photos/Ferien 2024/Strand.heic", "\\.heic", "\\.heic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const QUrl target = QUrl::fromLocalFile(QString::fromUtf8(c.target));
        const QString folder = QFileInfo(target.toLocalFile()).path();
        for (const auto& [url, pattern] : {std::pair{temporarySiblingURL(target), c.siblingPattern},
                                           std::pair{temporarySiblingURLWithDot(target), c.siblingWithDotPattern}}) {
            EXPECT_TRUE(url.isLocalFile());
            EXPECT_EQ(QFileInfo(url.toLocalFile()).path(), folder);
            const QString name = QFileInfo(url.toLocalFile()).fileName();
            EXPECT_TRUE(
                QRegularExpression(QStringLiteral("^\\.vantrel-") + kUUID + pattern + u'$').match(name).hasMatch())
                << name.toStdString();
        }
    }
    const QUrl jpeg =
        temporarySiblingURL(QUrl::fromLocalFile(QStringLiteral("/photos/IMG.JPEG")), QStringLiteral("jpg"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/photos/\\.vantrel-") + kUUID + QStringLiteral("\\.jpg$"))
                    .match(jpeg.toLocalFile())
                    .hasMatch());

    const QUrl target = QUrl::fromLocalFile(QStringLiteral("/photos/a.jpg"));
    EXPECT_NE(temporarySiblingURL(target), temporarySiblingURL(target)) << "every name is new";
}

TEST(FileReplacement, ReplaceItemSwapsContentAndKeepsModeAndExtendedAttributes)
{
    const TempFolder folder;
    const QString target = folder.write(QStringLiteral("photo.jpg"), "old content");
    const QString replacement = folder.write(QStringLiteral(".vantrel-new.jpg"), "new content");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    const QByteArray tags("Red,Urlaub");
    const bool attributesSupported = ::setxattr(QFile::encodeName(target).constData(), "user.xdg.tags",
                                                tags.constData(), size_t(tags.size()), 0) == 0;

    replaceItem(QUrl::fromLocalFile(target), QUrl::fromLocalFile(replacement));

    EXPECT_EQ(readBytes(target), QByteArray("new content"));
    EXPECT_FALSE(QFileInfo::exists(replacement));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    if (attributesSupported) {
        char value[64] = {};
        const ssize_t size = ::getxattr(QFile::encodeName(target).constData(), "user.xdg.tags", value, sizeof value);
        EXPECT_EQ(QByteArray(value, int(std::max<ssize_t>(size, 0))), tags);
    }
}

TEST(FileReplacement, ReplaceItemFailsWithoutTouchingTheTarget)
{
    const TempFolder folder;
    const QString target = folder.write(QStringLiteral("photo.jpg"), "old content");
    const QString missingTarget = folder.filePath(QStringLiteral("missing.jpg"));
    const QString replacement = folder.write(QStringLiteral(".vantrel-new.jpg"), "new content");

    EXPECT_THROW(replaceItem(QUrl::fromLocalFile(missingTarget), QUrl::fromLocalFile(replacement)),
                 std::filesystem::filesystem_error);
    EXPECT_FALSE(QFileInfo::exists(missingTarget));

    EXPECT_THROW(replaceItem(QUrl::fromLocalFile(target), QUrl::fromLocalFile(folder.filePath("absent"))),
                 std::filesystem::filesystem_error);
    EXPECT_EQ(readBytes(target), QByteArray("old content"));
}

TEST(FileReplacement, RemoveItemIgnoringErrorsRemovesFilesAndIgnoresMissingOnes)
{
    const TempFolder folder;
    const QString file = folder.write(QStringLiteral("x.tmp"), "x");
    removeItemIgnoringErrors(QUrl::fromLocalFile(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_NO_THROW(removeItemIgnoringErrors(QUrl::fromLocalFile(file)));
    EXPECT_NO_THROW(removeItemIgnoringErrors(QUrl()));
}
