#include "Kestrum/endpoint/MetadataUpdate.h"
#include "Kestrum/filesystem/FilesystemFileTransfer.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include "ImmutableFlag.h"
#include "WritingEndpointSupport.h"
#include "tests/support/NearlyFullFileSystem.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <system_error>

namespace kestrum {
namespace {

using vantrel::test::NearlyFullFileSystem;

const QString noSpace = QStringLiteral("No space left on device");

// The hidden names a failed write must not leave behind.
QStringList hiddenNames(const QString& folder)
{
    return QDir(folder)
        .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .filter(QRegularExpression(QStringLiteral("^\\.")));
}

// A metadata write on a full disk fails with the system's reason in the
// text the user reads, and leaves the files as they were.
TEST(FullDiskWrites, MetadataWritesTellTheSystemsReason)
{
    struct Case {
        const char* name;
        const char* file;
        XMPWritePolicy policy;
    };
    const Case cases[] = {
        {"a new sidecar", "IMG.CR3", XMPWritePolicy::sidecarOnly},
        {"embedded in a JPEG", "IMG.JPG", XMPWritePolicy::embeddedJPEG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NearlyFullFileSystem disk(512 * 1024);
        if (!disk.isMounted())
            GTEST_SKIP() << disk.skipReason().toStdString();
        const QString file = disk.filePath(c.file);
        if (QString(c.file).endsWith(".JPG"))
            test::writeJPEG(file, QSize(320, 240));
        else
            test::touch(file);
        const QByteArray before = test::readAll(file);
        disk.fill(0);

        test::WritingFilesystemEndpoint endpoint({test::directRoot(disk.path())}, false);
        XMPPayloadPatch patch;
        patch.workflow.rating = PatchValue<std::int64_t>::set(4);
        const MediaEndpointOperationResult result =
            endpoint.updateMetadata({{endpoint.item(disk.filePath("IMG")), patch, c.policy, std::nullopt}}, {});
        ASSERT_EQ(result.failed.size(), 1u);
        EXPECT_TRUE(result.failed[0].reason.message().contains(noSpace))
            << result.failed[0].reason.message().toStdString();
        EXPECT_EQ(test::readAll(file), before);
        EXPECT_EQ(hiddenNames(disk.path()), QStringList());
    }
}

// The text of a failed embedded write names the XMP write, not the EXIF
// writer of the metadata layer it goes through.
TEST(FullDiskWrites, AFailedEmbeddedWriteIsToldAsAnXMPWrite)
{
    const NearlyFullFileSystem disk(512 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    test::writeJPEG(disk.filePath("IMG.JPG"), QSize(320, 240));
    disk.fill(0);

    test::WritingFilesystemEndpoint endpoint({test::directRoot(disk.path())}, false);
    XMPPayloadPatch patch;
    patch.workflow.rating = PatchValue<std::int64_t>::set(4);
    const MediaEndpointOperationResult result = endpoint.updateMetadata(
        {{endpoint.item(disk.filePath("IMG")), patch, XMPWritePolicy::embeddedJPEG, std::nullopt}}, {});
    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0].reason.message(),
              "Failed to write XMP metadata: could not write the XMP packet: " + noSpace);
}

// The XMP toolkit's last error belongs to its own writes: an embedded write
// that fails after a sidecar write failed tells its own reason.
TEST(FullDiskWrites, AnEmbeddedWriteTellsItsOwnReasonAfterASidecarFailed)
{
    const NearlyFullFileSystem disk(512 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    test::writeJPEG(disk.filePath("IMG.JPG"), QSize(320, 240));
    disk.fill(0);
    // A sidecar that cannot be created: its folder may not change.
    const QTemporaryDir locked;
    test::touch(locked.filePath("RAW.CR3"));
    const vantrel::test::ImmutableFlag flag(locked.path());
    REQUIRE_IMMUTABLE_FLAG(flag);

    test::WritingFilesystemEndpoint endpoint({test::directRoot(locked.path()), test::directRoot(disk.path())}, false);
    XMPPayloadPatch patch;
    patch.workflow.rating = PatchValue<std::int64_t>::set(4);
    const MediaEndpointOperationResult result = endpoint.updateMetadata(
        {{endpoint.item(locked.filePath("RAW")), patch, XMPWritePolicy::sidecarOnly, std::nullopt},
         {endpoint.item(disk.filePath("IMG")), patch, XMPWritePolicy::embeddedJPEG, std::nullopt}},
        {});
    ASSERT_EQ(result.failed.size(), 2u);
    EXPECT_FALSE(result.failed[0].reason.message().contains(noSpace))
        << result.failed[0].reason.message().toStdString();
    EXPECT_TRUE(result.failed[1].reason.message().contains(noSpace)) << result.failed[1].reason.message().toStdString();
}

TEST(FullDiskWrites, ACopyOntoAFullDiskTellsTheSystemsReason)
{
    const NearlyFullFileSystem disk(512 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QTemporaryDir source;
    const QString photo = test::writeJPEG(source.filePath("IMG.JPG"), QSize(320, 240));
    disk.fill(0);
    try {
        copyFileWithoutReplacing(photo, disk.filePath("IMG.JPG"));
        ADD_FAILURE() << "the copy did not fail";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOSPC);
        EXPECT_TRUE(QString::fromLocal8Bit(error.what()).contains(noSpace)) << error.what();
    }
    EXPECT_FALSE(QFile::exists(disk.filePath("IMG.JPG")));
    EXPECT_EQ(hiddenNames(disk.path()), QStringList());
}

} // namespace
} // namespace kestrum
