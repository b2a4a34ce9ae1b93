// A rating written into an image's embedded XMP leaves the image's EXIF and
// IPTC-IIM as they were.

#include "Kestrum/endpoint/MetadataUpdate.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include "WritingEndpointSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::WritingFilesystemEndpoint;

// The file's EXIF, IPTC-IIM and Photoshop resources as ExifTool lists them.
QString legacyMetadata(const QString& path)
{
    QProcess process;
    process.start("exiftool", {"-a", "-G1", "-s", "-n", "-EXIF:all", "-IPTC:all", "-Photoshop:all", path});
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(FilesystemEndpointEmbeddedXMP, ARatingWrittenIntoAJPEGKeepsItsEXIFAndIPTC)
{
    QTemporaryDir dir;
    WritingFilesystemEndpoint endpoint{{test::directRoot(dir.path())}, false};
    const QString jpeg = dir.filePath("IMG.JPG");
    test::writeJPEG(jpeg);
    // The capture date and a city stamped by exiv2, no XMP yet.
    QProcess exiv2;
    exiv2.start("exiv2", {"-M", "set Exif.Photo.DateTimeOriginal 2023:07:14 18:22:03", "-M",
                          "set Iptc.Application2.City Bergen", jpeg});
    ASSERT_TRUE(exiv2.waitForFinished(10000));
    ASSERT_EQ(exiv2.exitCode(), 0) << exiv2.readAllStandardError().toStdString();
    const QString before = legacyMetadata(jpeg);
    ASSERT_TRUE(before.contains("DateTimeOriginal")) << before.toStdString();

    for (const std::int64_t rating : {2, 4}) {
        SCOPED_TRACE(rating);
        XMPPayloadPatch patch;
        patch.workflow.rating = PatchValue<std::int64_t>::set(rating);
        const auto result = endpoint.updateMetadata(
            {{endpoint.item(dir.filePath("IMG")), patch, XMPWritePolicy::embeddedJPEG, std::nullopt}}, std::nullopt);

        ASSERT_EQ(result.succeeded.size(), 1u);
        EXPECT_EQ(test::exiftoolTag(jpeg, "XMP:Rating"), QString::number(rating));
        EXPECT_EQ(legacyMetadata(jpeg), before);
        // Nothing of the EXIF or IIM is copied into the packet.
        EXPECT_EQ(test::exiftoolTag(jpeg, "XMP:DateTimeOriginal"), QString());
        EXPECT_EQ(test::exiftoolTag(jpeg, "XMP:City"), QString());
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("IMG.xmp")));
}

} // namespace
} // namespace kestrum
