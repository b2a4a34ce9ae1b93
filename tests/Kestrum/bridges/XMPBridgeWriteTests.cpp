#include "Kestrum/bridges/XMPBridge.h"
#include "Kestrum/bridges/XMPNamespaces.h"

#include "tests/Kestrum/bridges/BridgeTestSupport.h"
#include "tests/Kestrum/bridges/MetadataPeers.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace kestrum;
using namespace vantrel::test;

namespace {

BridgeMeta taggedDocument()
{
    BridgeMeta meta(xmpBridgeCreateMeta());
    EXPECT_TRUE(xmpBridgeSetInt(meta.get(), XMPNamespace::xmp, "Rating", 4));
    EXPECT_TRUE(xmpBridgeAppendArrayItem(meta.get(), XMPNamespace::dc, "subject", "harbour", 0));
    EXPECT_TRUE(xmpBridgeAppendArrayItem(meta.get(), XMPNamespace::dc, "subject", "boats", 0));
    EXPECT_TRUE(xmpBridgeSetProperty(meta.get(), XMPNamespace::vantrel, "StackId", "stack-7"));
    return meta;
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

void setMode(const QString& path, mode_t mode)
{
    ::chmod(QFile::encodeName(path).constData(), mode);
}

std::string systemText(int error)
{
    return std::strerror(error);
}

} // namespace

TEST(XMPBridgeWriteFile, SidecarHoldsTheWholePacketForPeers)
{
    TempFolder folder;
    BridgeMeta meta = taggedDocument();
    for (const char* name : {"photo.xmp", "PHOTO2.XMP"}) {
        SCOPED_TRACE(name);
        const QString path = folder.filePath(name);
        ASSERT_TRUE(xmpBridgeWriteFile(meta.get(), QFile::encodeName(path).constData())) << lastBridgeMessage();
        EXPECT_TRUE(readAll(path).startsWith("<?xpacket begin="));

        const QJsonObject tags = exifToolXMP(path);
        EXPECT_EQ(tags["XMP-xmp:Rating"].toInt(), 4);
        EXPECT_EQ(tags["XMP-dc:Subject"].toArray(), QJsonArray({"harbour", "boats"}));
        EXPECT_EQ(tags["XMP-vantrel:StackId"].toString(), "stack-7");
        EXPECT_EQ(exiv2RawXMP(path).value("Xmp.xmp.Rating"), "4");
    }
    // Only the two sidecars: no temporary file stays behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(XMPBridgeWriteFile, ReplacingASidecarKeepsItsModeTagsAndFollowsLinks)
{
    TempFolder folder;
    const QString real = folder.write("real/photo.xmp", "old");
    setMode(real, 0640);
    const QByteArray tags("Red,Urlaub");
    const bool attributesSupported =
        ::setxattr(QFile::encodeName(real).constData(), "user.xdg.tags", tags.constData(), size_t(tags.size()), 0) == 0;
    const QString link = folder.filePath("link.xmp");
    ASSERT_TRUE(QFile::link(real, link));

    BridgeMeta meta = taggedDocument();
    ASSERT_TRUE(xmpBridgeWriteFile(meta.get(), QFile::encodeName(link).constData())) << lastBridgeMessage();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(readAll(real).startsWith("<?xpacket begin="));
    EXPECT_EQ(modeOf(real), mode_t(0640));
    if (attributesSupported) {
        char value[64] = {};
        const ssize_t size = ::getxattr(QFile::encodeName(real).constData(), "user.xdg.tags", value, sizeof value);
        EXPECT_EQ(QByteArray(value, int(std::max<ssize_t>(size, 0))), tags);
    }
}

namespace {

// The smallest MP4 the toolkit's handler updates: a file type box, a movie
// box with its header, and a media data box.
QByteArray minimalMP4()
{
    const auto box = [](const char* type, const QByteArray& data) {
        QByteArray bytes;
        const quint32 size = quint32(8 + data.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((size >> shift) & 0xff);
        return bytes + type + data;
    };
    const auto be32 = [](quint32 value) {
        QByteArray bytes;
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((value >> shift) & 0xff);
        return bytes;
    };
    QByteArray header = be32(0) + be32(0) + be32(0) + be32(1000) + be32(0) + be32(0x00010000);
    header += QByteArray("\x01\x00", 2) + QByteArray(10, '\0');
    for (const quint32 value : {0x00010000u, 0u, 0u, 0u, 0x00010000u, 0u, 0u, 0u, 0x40000000u})
        header += be32(value);
    header += QByteArray(24, '\0') + be32(2);
    return box("ftyp", "isom" + be32(512) + "isomiso2mp41") + box("moov", box("mvhd", header)) +
           box("mdat", QByteArray(16, '\0'));
}

} // namespace

TEST(XMPBridgeWriteFile, EmbedsInPlaceKeepingModeAndTags)
{
    TempFolder folder;
    const QString jpeg = folder.filePath("photo.jpg");
    ASSERT_NO_FATAL_FAILURE(makeJPEG(jpeg));
    const QString video = folder.write("clip.mp4", minimalMP4());
    for (const QString& path : {jpeg, video}) {
        SCOPED_TRACE(path.toStdString());
        setMode(path, 0600);
        const QByteArray tags("Red,Urlaub");
        const bool attributesSupported = ::setxattr(QFile::encodeName(path).constData(), "user.xdg.tags",
                                                    tags.constData(), size_t(tags.size()), 0) == 0;

        BridgeMeta meta = taggedDocument();
        ASSERT_TRUE(xmpBridgeWriteFile(meta.get(), QFile::encodeName(path).constData())) << lastBridgeMessage();

        const QJsonObject written = exifToolXMP(path);
        EXPECT_EQ(written["XMP-xmp:Rating"].toInt(), 4);
        EXPECT_EQ(written["XMP-dc:Subject"].toArray(), QJsonArray({"harbour", "boats"}));
        EXPECT_EQ(modeOf(path), mode_t(0600));
        if (attributesSupported) {
            char value[64] = {};
            const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), "user.xdg.tags", value, sizeof value);
            EXPECT_EQ(QByteArray(value, int(std::max<ssize_t>(size, 0))), tags);
        }
    }
    EXPECT_FALSE(QImage(jpeg).isNull());
    // No sidecar and no temporary file.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"clip.mp4", "photo.jpg"}));
}

TEST(XMPBridgeWriteFile, ReportsWhyAWriteFailed)
{
    TempFolder folder;
    BridgeMeta meta = taggedDocument();
    const QString textFile = folder.write("notes.txt", "just text\n");

    struct Case {
        const char* name;
        XMPBridgeMeta* meta;
        const char* path;
        std::int32_t code;
        std::string message;
    };
    const QByteArray textPath = QFile::encodeName(textFile);
    const QByteArray missingFolder = QFile::encodeName(folder.filePath("no/such/folder/photo.xmp"));
    const QByteArray folderAsSidecar = QFile::encodeName(folder.filePath("folder.xmp"));
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.xmp"));
    const Case cases[] = {
        {"no handler can update the format", meta.get(), textPath.constData(), 0,
         "XMP toolkit could not open the file for update"},
        {"empty path", meta.get(), "", 0, "XMP write requires metadata and a destination path"},
        {"null path", meta.get(), nullptr, 0, "XMP write requires metadata and a destination path"},
        {"null document", nullptr, textPath.constData(), 0, "XMP write requires metadata and a destination path"},
        {"sidecar in a missing folder", meta.get(), missingFolder.constData(), ENOENT,
         "Could not open XMP sidecar for writing: " + systemText(ENOENT)},
        {"sidecar path that is a folder", meta.get(), folderAsSidecar.constData(), EISDIR,
         "Could not open XMP sidecar for writing: " + systemText(EISDIR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(xmpBridgeWriteFile(c.meta, c.path));
        EXPECT_EQ(xmpBridgeLastErrorCode(), c.code);
        EXPECT_EQ(lastBridgeMessage(), c.message);
    }
    // The unwritable format got no sidecar instead, and kept its content.
    EXPECT_FALSE(QFile::exists(folder.filePath("notes.xmp")));
    EXPECT_EQ(readAll(textFile), "just text\n");
}

TEST(XMPBridgeWriteFile, SidecarsWithoutWritePermissionAreRefused)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    TempFolder folder;
    const QString locked = folder.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    setMode(locked, 0555);
    BridgeMeta meta = taggedDocument();
    EXPECT_FALSE(xmpBridgeWriteFile(meta.get(), QFile::encodeName(locked + "/photo.xmp").constData()));
    EXPECT_EQ(xmpBridgeLastErrorCode(), EACCES);
    EXPECT_EQ(lastBridgeMessage(), "Could not open XMP sidecar for writing: " + systemText(EACCES));
    setMode(locked, 0755);

    // A sidecar whose write permission was removed stays as it is.
    const QString readOnly = folder.write("read-only.xmp", "keep me");
    setMode(readOnly, 0444);
    EXPECT_FALSE(xmpBridgeWriteFile(meta.get(), QFile::encodeName(readOnly).constData()));
    EXPECT_EQ(xmpBridgeLastErrorCode(), EACCES);
    EXPECT_EQ(readAll(readOnly), "keep me");
}

TEST(XMPBridgeWriteFile, SuccessClearsAnEarlierError)
{
    TempFolder folder;
    recordKnownError();
    ASSERT_FALSE(lastBridgeMessage().empty());
    BridgeMeta meta = taggedDocument();
    ASSERT_TRUE(xmpBridgeWriteFile(meta.get(), QFile::encodeName(folder.filePath("a.xmp")).constData()));
    EXPECT_EQ(xmpBridgeLastErrorCode(), 0);
    EXPECT_EQ(lastBridgeMessage(), "");
}

TEST(XMPBridgeLastError, EachThreadReadsItsOwnFailure)
{
    TempFolder folder;
    const QByteArray textPath = QFile::encodeName(folder.write("notes.txt", "text"));
    std::string first, second;
    std::thread a([&] {
        BridgeMeta meta(xmpBridgeCreateMeta());
        xmpBridgeWriteFile(meta.get(), textPath.constData());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        first = lastBridgeMessage();
    });
    std::thread b([&] {
        BridgeMeta meta(xmpBridgeCreateMeta());
        xmpBridgeWriteFile(meta.get(), "");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        second = lastBridgeMessage();
    });
    a.join();
    b.join();
    EXPECT_EQ(first, "XMP toolkit could not open the file for update");
    EXPECT_EQ(second, "XMP write requires metadata and a destination path");
}
