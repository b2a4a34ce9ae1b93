#include "Kestrum/filesystem/FilesystemDirectoryCleanup.h"

#include "ImmutableFlag.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/model/PathText.h"
#include "tests/support/TestEndpoint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kestrum;
using vantrel::test::testEndpoint;

namespace {

const MediaEndpointID otherEndpointID{QStringLiteral("endpoint-2")};

class FilesystemDirectoryCleanupTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return temp.filePath(relative); }
    QUrl url(const QString& relative) const { return QUrl::fromLocalFile(path(relative)); }
    void mkdir(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }
    void touch(const QString& relative) const
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // An item whose files (relative paths) were taken away from the source.
    Cullable item(const QStringList& files, const MediaEndpointID& id = testEndpoint) const
    {
        Cullable cullable{{id, fileURLText(path(files.value(0)))}, std::nullopt, {}};
        for (const auto& file : files)
            cullable.assets.emplace_back(MediaAssetRef{id, fileURLText(path(file))}, MediaAssetKind::raw);
        return cullable;
    }
    FilesystemDirectoryCleanupResult cleanUp(const std::vector<Cullable>& items, QStringList roots = {}) const
    {
        if (roots.isEmpty())
            roots = {temp.path()};
        return cleanUpEmptyDirectories(testEndpoint, roots, items);
    }

    QTemporaryDir temp;
};

} // namespace

TEST_F(FilesystemDirectoryCleanupTest, EmptiedFoldersGoDeepestFirstAndTheRootStays)
{
    mkdir("2024/Day1");
    mkdir("2024/Day2");
    const auto result =
        cleanUp({item({"2024/Day1/IMG_0001.CR3", "2024/Day1/IMG_0001.xmp"}), item({"2024/Day2/IMG_0002.CR3"}),
                 item({"2024/Day2/IMG_0003.CR3"}), item({"IMG_0004.CR3"})});
    EXPECT_EQ(result.removedDirectories, (std::vector{url("2024/Day2"), url("2024/Day1"), url("2024")}));
    EXPECT_TRUE(result.failures.empty());
    EXPECT_TRUE(QFileInfo(temp.path()).isDir());
}

TEST_F(FilesystemDirectoryCleanupTest, FoldersThatStillHoldAnythingStay)
{
    struct Case {
        const char* name;
        QStringList leftBehind; // inside 2024/Day1; a trailing "/" makes a folder
        std::vector<QUrl> removed;
    };
    const Case cases[] = {
        {"nothing left", {}, {url("2024/Day1"), url("2024")}},
        {"a new file", {"IMG_0002.JPG"}, {}},
        {"a hidden file", {".directory"}, {}},
        {"a folder no item came from", {"Other/"}, {}},
        {"a hidden folder", {".thumbs/", ".thumbs/a"}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        mkdir("2024/Day1");
        for (const auto& entry : test.leftBehind) {
            if (entry.endsWith(u'/'))
                mkdir("2024/Day1/" + entry);
            else
                touch("2024/Day1/" + entry);
        }
        const auto result = cleanUp({item({"2024/Day1/IMG_0001.CR3"})});
        EXPECT_EQ(result.removedDirectories, test.removed);
        EXPECT_TRUE(result.failures.empty());
        for (const auto& entry : test.leftBehind)
            EXPECT_TRUE(QFileInfo::exists(path("2024/Day1/" + entry)));
        QDir(path("2024")).removeRecursively();
    }
}

TEST_F(FilesystemDirectoryCleanupTest, OnlyThisEndpointsFilesUnderItsRootsCount)
{
    QTemporaryDir outside;
    QDir().mkpath(outside.filePath("Day1"));
    mkdir("A");
    mkdir("B");
    mkdir("C");
    Cullable mixed = item({"C/x.jpg"});
    mixed.assets.emplace_back(MediaAssetRef{otherEndpointID, fileURLText(path("B/x.jpg"))}, MediaAssetKind::raw);
    const auto result =
        cleanUp({item({"A/x.jpg"}, otherEndpointID),
                 mixed,
                 {{testEndpoint, "x"}, std::nullopt, {MediaAsset({testEndpoint, "B/x.jpg"}, MediaAssetKind::raw)}},
                 {{testEndpoint, "y"},
                  std::nullopt,
                  {MediaAsset({testEndpoint, fileURLText(outside.filePath("Day1/x.jpg"))}, MediaAssetKind::raw)}}});
    EXPECT_EQ(result.removedDirectories, (std::vector{url("C")}));
    EXPECT_TRUE(QFileInfo(path("A")).isDir());
    EXPECT_TRUE(QFileInfo(path("B")).isDir());
    EXPECT_TRUE(QFileInfo(outside.filePath("Day1")).isDir());
    EXPECT_EQ(cleanUp({}), FilesystemDirectoryCleanupResult{});
}

TEST_F(FilesystemDirectoryCleanupTest, AnInnerRootStopsTheWalk)
{
    mkdir("Outer/Inner/Day1");
    // "file:" followed by a plain path names a file too.
    Cullable plainPath{{testEndpoint, "x"},
                       std::nullopt,
                       {MediaAsset({testEndpoint, "file:" + path("Outer/Inner/Day1/x.jpg")}, MediaAssetKind::raw)}};
    const auto result = cleanUp({plainPath}, {path("Outer"), path("Outer/Inner")});
    EXPECT_EQ(result.removedDirectories, (std::vector{url("Outer/Inner/Day1")}));
    EXPECT_TRUE(QFileInfo(path("Outer/Inner")).isDir());
}

TEST_F(FilesystemDirectoryCleanupTest, ARefusedRemovalIsReportedAndTheRunGoesOn)
{
    mkdir("2024/Day1");
    mkdir("2025/Day1");
    vantrel::test::ImmutableFlag flag(path("2024"));
    REQUIRE_IMMUTABLE_FLAG(flag);
    const auto result = cleanUp({item({"2024/Day1/x.jpg"}), item({"2025/Day1/y.jpg"})});
    EXPECT_EQ(result.removedDirectories, (std::vector{url("2025/Day1"), url("2025")}));
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].directory, url("2024/Day1"));
    EXPECT_EQ(result.failures[0].message, "Operation not permitted");
}
