// Metadata writes into odd and broken files: each gives the new value or a
// clean per-item failure, never a crash, and a refused file keeps its bytes.

#include "Kestrum/endpoint/MetadataUpdate.h"
#include "Kestrum/metadata/EXIFUpdate.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include "WritingEndpointSupport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::WritingFilesystemEndpoint;

QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(HostileWrites, BrokenFilesTakeTheRatingOrFailWithTheirBytesIntact)
{
    QTemporaryDir scratch;
    const QByteArray jpeg = test::readAll(test::writeJPEG(scratch.path() + "/real.jpg"));
    struct Case {
        const char* name;
        const char* file;
        QByteArray bytes;
        XMPWritePolicy policy;
    } const cases[] = {
        {"an empty JPEG", "IMG.JPG", {}, XMPWritePolicy::embeddedJPEG},
        {"a JPEG cut in half", "IMG.JPG", jpeg.left(jpeg.size() / 2), XMPWritePolicy::embeddedJPEG},
        {"a JPEG of two bytes", "IMG.JPG", jpeg.left(2), XMPWritePolicy::embeddedJPEG},
        {"a PNG named JPEG", "IMG.JPG", pngBytes(), XMPWritePolicy::embeddedJPEG},
        {"text named JPEG", "IMG.JPG", "hello", XMPWritePolicy::embeddedJPEG},
        {"an empty sidecar", "IMG.xmp", {}, XMPWritePolicy::sidecarOnly},
        {"a sidecar of garbage", "IMG.xmp", QByteArray(300, '\xff'), XMPWritePolicy::sidecarOnly},
        {"a sidecar cut short", "IMG.xmp", "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF", XMPWritePolicy::sidecarOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        if (QString(c.file).endsWith(".xmp"))
            test::touch(dir.path() + "/IMG.CR3", "raw");
        const QString path = dir.path() + "/" + c.file;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        WritingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
        XMPPayloadPatch patch;
        patch.workflow.rating = PatchValue<std::int64_t>::set(4);

        const auto result =
            endpoint.updateMetadata({{endpoint.item(dir.path() + "/IMG"), patch, c.policy, std::nullopt}}, {});

        ASSERT_EQ(result.succeeded.size() + result.failed.size(), 1u);
        if (result.failed.empty()) {
            EXPECT_EQ(test::exiftoolTag(path, "XMP:Rating"), "4");
        } else {
            EXPECT_FALSE(result.failed[0].reason.text().isEmpty());
            EXPECT_EQ(test::readAll(path), c.bytes);
        }
        // No temporary file is left behind either way.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\.")),
                  QStringList{});
    }
}

TEST(HostileWrites, BrokenFilesTakeAnEXIFCorrectionOrFailWithTheirBytesIntact)
{
    QTemporaryDir scratch;
    const QByteArray jpeg = test::readAll(test::writeJPEG(scratch.path() + "/real.jpg"));
    struct Case {
        const char* name;
        const char* file;
        QByteArray bytes;
    } const cases[] = {
        {"an empty JPEG", "IMG.JPG", {}},
        {"a JPEG cut in half", "IMG.JPG", jpeg.left(jpeg.size() / 2)},
        {"text named JPEG", "IMG.JPG", "hello"},
        {"an empty RAW file", "IMG.CR3", {}},
        {"a RAW file of garbage", "IMG.NEF", QByteArray(4096, '\x5a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.path() + "/" + c.file;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        WritingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
        EXIFPatch patch;
        patch.camera.make = EXIFPatchValue<QString>::set(QStringLiteral("Vantrel"));

        const auto result = endpoint.applyEXIFUpdates(
            {{endpoint.item(dir.path() + "/IMG"), MediaAssetSelection::all(), patch}}, std::nullopt);

        ASSERT_EQ(result.succeeded.size() + result.failed.size(), 1u);
        if (result.failed.empty()) {
            EXPECT_EQ(test::exiftoolTag(path, "EXIF:Make"), "Vantrel");
        } else {
            EXPECT_TRUE(result.failed[0].reason.text().startsWith("ExifTool failed: "))
                << result.failed[0].reason.text().toStdString();
            EXPECT_EQ(test::readAll(path), c.bytes);
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{c.file});
    }
}

} // namespace
} // namespace kestrum
