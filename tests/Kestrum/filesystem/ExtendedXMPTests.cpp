// A JPEG whose XMP overflows one segment keeps the overflow (its Extended
// XMP) when the endpoint writes into the file's embedded XMP.

#include "Kestrum/endpoint/MetadataUpdate.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include "WritingEndpointSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::WritingFilesystemEndpoint;

// ExifTool's listing of every tag of the file, one "[group] Tag : value" a line.
QString exifToolListing(const QString& path)
{
    QProcess process;
    process.start("exiftool", {"-a", "-G1", "-s", path});
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A text far over one JPEG segment's 64 KB, numbered so that a cut shows.
QString longDescription()
{
    QStringList lines;
    for (int line = 1; line <= 6000; ++line)
        lines.append(QStringLiteral("harbour line %1").arg(line, 5, 10, QLatin1Char('0')));
    return lines.join(QStringLiteral("; "));
}

TEST(ExtendedXMP, ARatingWrittenIntoAJPEGKeepsTheOverflowOfItsXMP)
{
    QTemporaryDir dir;
    WritingFilesystemEndpoint endpoint{{test::directRoot(dir.path())}, false};
    const QString jpeg = test::writeJPEG(dir.filePath("IMG.JPG"));
    const QString description = longDescription();
    ASSERT_GT(description.size(), 100000);
    const QString descriptionFile = test::touch(dir.filePath("description.txt"), description.toUtf8());
    // ExifTool moves what does not fit the main packet into Extended XMP.
    test::stampWithExifTool(jpeg, {"-XMP-dc:Title=Harbour", "-XMP-dc:Description<=" + descriptionFile});
    const QString before = exifToolListing(jpeg);
    ASSERT_TRUE(before.contains("[XMP-xmpNote]   HasExtendedXMP")) << before.left(2000).toStdString();
    ASSERT_EQ(test::exiftoolTag(jpeg, "XMP-dc:Description"), description);

    for (const std::int64_t rating : {3, 5}) {
        SCOPED_TRACE(rating);
        XMPPayloadPatch patch;
        patch.workflow.rating = PatchValue<std::int64_t>::set(rating);
        const auto result = endpoint.updateMetadata(
            {{endpoint.item(dir.filePath("IMG")), patch, XMPWritePolicy::embeddedJPEG, std::nullopt}}, std::nullopt);

        ASSERT_EQ(result.succeeded.size(), 1u);
        EXPECT_EQ(test::exiftoolTag(jpeg, "XMP-xmp:Rating"), QString::number(rating));
        EXPECT_EQ(test::exiftoolTag(jpeg, "XMP-dc:Title"), "Harbour");
        const QString after = exifToolListing(jpeg);
        EXPECT_TRUE(after.contains("[XMP-xmpNote]   HasExtendedXMP")) << after.left(2000).toStdString();
        EXPECT_FALSE(after.contains("Warning")) << after.left(2000).toStdString();
        EXPECT_EQ(test::exiftoolTag(jpeg, "XMP-dc:Description"), description);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("IMG.xmp")));
}

} // namespace
} // namespace kestrum
