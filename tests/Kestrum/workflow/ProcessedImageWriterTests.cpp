#include "../metadata/MetadataFilePeers.h"

#include "Kestrum/workflow/ColorSpaceProfiles.h"
#include "Kestrum/workflow/ImageColorSpaceConversion.h"
#include "Kestrum/workflow/ProcessedImageWriter.h"
#include "Kestrum/workflow/WorkflowProcessingError.h"
#include "tests/support/TestSupport.h"

#include <QColorSpace>
#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrum;
using vantrel::test::exifToolTags;
using vantrel::test::readBytes;
using vantrel::test::TempFolder;

namespace {

QImage solid(QColor color, int width = 8, int height = 6)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(color);
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

} // namespace

TEST(ColorSpaceProfiles, PrimariesAndDescriptions)
{
    // Pure sRGB red expressed in each space (8-bit, rounded), as published
    // for these spaces; wrong primaries or curves move these values.
    struct Case {
        ColorSpaceOption option;
        const char* description;
        QColor red;
    };
    const Case cases[] = {
        {ColorSpaceOption::sRGB, "sRGB IEC61966-2.1", QColor(255, 0, 0)},
        {ColorSpaceOption::displayP3, "Display P3", QColor(234, 51, 35)},
        {ColorSpaceOption::adobeRGB, "Adobe RGB (1998)", QColor(219, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_TRUE(ColorSpaceProfiles::colorSpace(c.option).isValid());
        EXPECT_EQ(ColorSpaceProfiles::colorSpace(c.option).description(), c.description);
        const auto converted = convertImageColorSpace(solid(Qt::red), c.option);
        ASSERT_TRUE(converted);
        EXPECT_EQ(converted->format(), QImage::Format_RGBA8888);
        const QColor pixel = converted->pixelColor(3, 3);
        EXPECT_LE(std::abs(pixel.red() - c.red.red()), 2);
        EXPECT_LE(std::abs(pixel.green() - c.red.green()), 2);
        EXPECT_LE(std::abs(pixel.blue() - c.red.blue()), 2);
    }
    EXPECT_FALSE(convertImageColorSpace(solid(Qt::red), std::nullopt));
    EXPECT_FALSE(convertImageColorSpace(QImage(), ColorSpaceOption::sRGB));
}

TEST(ProcessedImageWriter, FormatFollowsTheExtension)
{
    const TempFolder folder;
    struct Case {
        const char* extension;
        QByteArray magic; // at offset 0, or at 4 for HEIF's "ftyp"
        int magicOffset;
    };
    const Case cases[] = {
        {"jpg", QByteArray("\xFF\xD8", 2), 0},  {"JPEG", QByteArray("\xFF\xD8", 2), 0},
        {"webp", QByteArray("\xFF\xD8", 2), 0}, {"PNG", QByteArray("\x89PNG", 4), 0},
        {"tif", QByteArray("II*", 3), 0},       {"tiff", QByteArray("II*", 3), 0},
        {"HEIC", QByteArray("ftyp"), 4},        {"hif", QByteArray("ftyp"), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const QString path = folder.filePath(QStringLiteral("out.") + c.extension);
        writeProcessedImage(solid(Qt::blue, 17, 11), QUrl::fromLocalFile(path), c.extension, 0.8, std::nullopt,
                            1); // odd sizes too
        EXPECT_EQ(readBytes(path).mid(c.magicOffset, c.magic.size()), c.magic);
    }
}

TEST(ProcessedImageWriter, CarriesTheSourcePropertiesWithNewSizeAndOrientation)
{
    const TempFolder folder;
    const QString source = folder.filePath("source.jpg");
    vantrel::test::makeImage(source, "JPG", 64, 48);
    vantrel::test::stampWithExifTool(source, {"-Make=Kestrum", "-Model=Test Camera", "-Orientation#=6",
                                              "-DateTimeOriginal=2024:05:06 14:03:22", "-GPSLatitude=48.5",
                                              "-GPSLatitudeRef=N", "-ExifImageWidth=64"});
    const QImage image = *convertImageColorSpace(solid(Qt::green, 20, 12), ColorSpaceOption::displayP3);
    for (const char* extension : {"jpg", "heic"}) {
        SCOPED_TRACE(extension);
        const QString output = folder.filePath(QStringLiteral("out.") + extension);
        writeProcessedImage(image, QUrl::fromLocalFile(output), extension, 0.9, QUrl::fromLocalFile(source), 1);
        const QJsonObject tags = exifToolTags(output);
        EXPECT_EQ(tags.value("EXIF:Make").toString(), "Kestrum");
        EXPECT_EQ(tags.value("EXIF:Model").toString(), "Test Camera");
        EXPECT_EQ(tags.value("EXIF:DateTimeOriginal").toString(), "2024:05:06 14:03:22");
        EXPECT_DOUBLE_EQ(tags.value("EXIF:GPSLatitude").toDouble(), 48.5);
        EXPECT_EQ(tags.value("EXIF:Orientation").toInt(), 1);
        EXPECT_EQ(tags.value("EXIF:ExifImageWidth").toInt(), 20);
        EXPECT_EQ(tags.value("EXIF:ExifImageHeight").toInt(), 12);
        EXPECT_EQ(tags.value("ICC_Profile:ProfileDescription").toString(), "Display P3");
    }
}

TEST(ProcessedImageWriter, FailsWithItsOwnText)
{
    const TempFolder folder;
    const struct {
        const char* name;
        QImage image;
        QString path;
    } cases[] = {
        {"missing folder", solid(Qt::red), folder.filePath("missing/out.jpg")},
        {"null image", QImage(), folder.filePath("out.jpg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            writeProcessedImage(c.image, QUrl::fromLocalFile(c.path), "jpg", 0.5, std::nullopt, 1);
            ADD_FAILURE() << "no error";
        } catch (const WorkflowProcessingError& error) {
            EXPECT_EQ(error.message(), "Image processing failed: Could not write image");
        }
        EXPECT_FALSE(QFile::exists(c.path));
    }
}
