#include "Kestrum/core/TemporarySibling.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/MetadataUpdate.h"
#include "Kestrum/filesystem/DirectoryListing.h"
#include "Kestrum/filesystem/StaleTemporaryCleanup.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include "WritingEndpointSupport.h"

#include <gtest/gtest.h>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrum {
namespace {

using namespace std::chrono_literals;

// Sets the access and modification times of `path` (not of a link's
// target) to `age` ago.
void backdate(const QString& path, std::chrono::seconds age)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const struct timespec then {
        now.tv_sec - age.count(), 0
    };
    const struct timespec times[2] = {then, then};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0)
        << path.toStdString();
}

bool entryExists(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

QStringList namesIn(const QString& folder)
{
    QStringList names;
    for (const DirectoryEntry& entry : listDirectory(folder, true))
        names.append(entry.name);
    names.sort();
    return names;
}

constexpr std::chrono::seconds old =
    std::chrono::duration_cast<std::chrono::seconds>(StaleTemporaryCleanup::staleAge + 1min);
constexpr std::chrono::seconds recent =
    std::chrono::duration_cast<std::chrono::seconds>(StaleTemporaryCleanup::staleAge - 1min);

TEST(StaleTemporaryCleanup, RemovesOnlyOurTemporariesOnceTheyAreOld)
{
    enum class Make { file, folder, folderWithRecentFile, folderWithLinkOut, symlink, fifo };
    struct Case {
        const char* name;
        QString entry;
        Make make;
        std::chrono::seconds age;
        bool removed;
    };
    const Case cases[] = {
        {"an old copy of a photo", temporarySiblingName(u"JPG"), Make::file, old, true},
        {"an old sidecar temporary", temporarySiblingName(), Make::file, old, true},
        {"an old copy of an earlier release", ".vantrel-transfer-0f8e2c1a-7b3d-4e5f-9a6b-1c2d3e4f5a6b", Make::file, old,
         true},
        {"a write in progress", temporarySiblingName(u"JPG"), Make::file, 0s, false},
        {"a temporary just under the age", temporarySiblingName(u"JPG"), Make::file, recent, false},
        {"a user's file with our marker", ".vantrel-notes.txt", Make::file, old, false},
        {"another program's temporary", ".IMG.xmp.123.tmp", Make::file, old, false},
        {"a visible file", "IMG_0001.JPG", Make::file, old, false},
        {"a link with our name", temporarySiblingName(u"JPG"), Make::symlink, old, false},
        {"a pipe with our name", temporarySiblingName(), Make::fifo, old, false},
        {"an old staging folder", temporarySiblingName(), Make::folder, old, true},
        {"a staging folder still written into", temporarySiblingName(), Make::folderWithRecentFile, old, false},
        {"an old staging folder linking out", temporarySiblingName(), Make::folderWithLinkOut, old, true},
        {"a recent staging folder", temporarySiblingName(), Make::folder, 0s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir outside;
        test::touch(outside.filePath("photo.jpg"));
        backdate(outside.filePath("photo.jpg"), old);
        const QTemporaryDir dir;
        test::touch(dir.filePath("IMG.xmp"));
        const QString path = dir.filePath(c.entry);
        const QByteArray encoded = QFile::encodeName(path);
        switch (c.make) {
        case Make::file:
            test::touch(path);
            break;
        case Make::symlink:
            ASSERT_EQ(::symlink(QFile::encodeName(outside.filePath("photo.jpg")).constData(), encoded.constData()), 0);
            break;
        case Make::fifo:
            ASSERT_EQ(::mkfifo(encoded.constData(), 0600), 0);
            break;
        case Make::folder:
        case Make::folderWithRecentFile:
        case Make::folderWithLinkOut:
            test::touch(path + "/sub/output.jpg");
            backdate(path + "/sub/output.jpg", c.age);
            if (c.make == Make::folderWithRecentFile)
                test::touch(path + "/.vantrel-partial.jpg");
            if (c.make == Make::folderWithLinkOut) {
                ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(), QFile::encodeName(path + "/out")),
                          0);
                backdate(path + "/out", c.age);
            }
            backdate(path + "/sub", c.age);
            break;
        }
        backdate(path, c.age);

        const int removed = removeStaleTemporaries(dir.path(), {c.entry, "IMG.xmp"}, staleTemporaryCutoff());
        EXPECT_EQ(removed, c.removed ? 1 : 0);
        EXPECT_EQ(entryExists(path), !c.removed);
        EXPECT_TRUE(entryExists(dir.filePath("IMG.xmp")));
        EXPECT_EQ(namesIn(outside.path()), QStringList{"photo.jpg"}) << "nothing outside the folder is touched";
    }
}

struct StaleFolder {
    QTemporaryDir dir;
    QString stale = dir.filePath(temporarySiblingName(u"JPG"));
    QString fresh = dir.filePath(temporarySiblingName(u"JPG"));

    StaleFolder()
    {
        test::writeJPEG(dir.filePath("IMG_1.JPG"));
        test::writeJPEG(stale);
        backdate(stale, old);
        test::writeJPEG(fresh);
    }
    // A further leftover, made after a sweep.
    QString addStale()
    {
        const QString path = dir.filePath(temporarySiblingName());
        test::touch(path);
        backdate(path, old);
        return path;
    }
};

TEST(StaleTemporaryCleanup, ListingAFolderRemovesItsLeftoversAndListsNoTemporary)
{
    for (const bool recursive : {false, true}) {
        SCOPED_TRACE(recursive ? "with subfolders" : "one folder");
        StaleFolder f;
        test::writeJPEG(f.dir.filePath("Sub/IMG_2.JPG"));
        const QString staleInSubfolder = f.dir.filePath("Sub/" + temporarySiblingName(u"JPG"));
        test::writeJPEG(staleInSubfolder);
        backdate(staleInSubfolder, old);

        FilesystemEndpoint endpoint({test::directRoot(f.dir.path())}, recursive);
        QStringList listed;
        for (const Cullable& cullable : endpoint.loadCullables({})) {
            for (const MediaAsset& asset : cullable.assets)
                listed.append(QFileInfo(*localPathFromFileURLText(asset.ref.rawValue)).fileName());
        }
        listed.sort();
        EXPECT_EQ(listed, recursive ? QStringList({"IMG_1.JPG", "IMG_2.JPG"}) : QStringList{"IMG_1.JPG"});
        EXPECT_FALSE(entryExists(f.stale));
        EXPECT_TRUE(entryExists(f.fresh));
        EXPECT_EQ(entryExists(staleInSubfolder), !recursive);
    }
}

TEST(StaleTemporaryCleanup, AMetadataWriteRemovesTheLeftoversOfItsFolder)
{
    StaleFolder f;
    test::WritingFilesystemEndpoint endpoint({test::directRoot(f.dir.path())}, false);
    XMPPayloadPatch patch;
    patch.workflow.rating = PatchValue<std::int64_t>::set(3);
    const MediaEndpointOperationResult result = endpoint.updateMetadata(
        {{endpoint.item(f.dir.filePath("IMG_1")), patch, XMPWritePolicy::sidecarOnly, std::nullopt}}, std::nullopt);
    EXPECT_EQ(result.succeeded.size(), 1u);
    EXPECT_EQ(test::exiftoolTag(f.dir.filePath("IMG_1.xmp"), "XMP:Rating"), "3");
    EXPECT_EQ(namesIn(f.dir.path()), (QStringList{QFileInfo(f.fresh).fileName(), "IMG_1.JPG", "IMG_1.xmp"}));
}

TEST(StaleTemporaryCleanup, WritesSweepAFolderOncePerIntervalListingsAlways)
{
    StaleFolder f;
    StaleTemporaryCleanup cleanup(5min);
    cleanup.sweepFolder(f.dir.path());
    EXPECT_FALSE(entryExists(f.stale));

    const QString second = f.addStale();
    cleanup.sweepFolder(f.dir.path());
    EXPECT_TRUE(entryExists(second)) << "swept again within the interval";

    std::vector<QString> visible;
    for (const DirectoryEntry& entry : cleanup.listFolder(f.dir.path()))
        visible.push_back(entry.name);
    EXPECT_EQ(visible, std::vector<QString>{"IMG_1.JPG"});
    EXPECT_FALSE(entryExists(second));
    EXPECT_TRUE(entryExists(f.fresh));

    StaleTemporaryCleanup everyTime(0s);
    const QString third = f.addStale();
    everyTime.sweepFolder(f.dir.path());
    const QString fourth = f.addStale();
    everyTime.sweepFolder(f.dir.path());
    EXPECT_FALSE(entryExists(third));
    EXPECT_FALSE(entryExists(fourth));
    EXPECT_NO_THROW(everyTime.sweepFolder(f.dir.filePath("missing")));
}

} // namespace
} // namespace kestrum
