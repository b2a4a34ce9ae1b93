#include "Kestrum/metadata/EXIFPatch.h"
#include "Kestrum/metadata/Exiv2Access.h"
#include "Kestrum/metadata/Exiv2EXIFWriter.h"
#include "Kestrum/metadata/ImageIOEXIFWriterError.h"

#include "tests/Kestrum/metadata/EXIFPatchSamples.h"
#include "tests/Kestrum/metadata/MetadataFilePeers.h"
#include "tests/support/TestSupport.h"
#include "tests/support/NonFiniteNumbers.h"

#include <QTimeZone>

#include <exiv2/exiv2.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace kestrum;
using namespace vantrel::test;

namespace {

class Exiv2EXIFWriterTest : public ::testing::Test {
protected:
    QString makeJPEG(const QString& name = QStringLiteral("photo.jpg"))
    {
        const QString path = folder.filePath(name);
        makeImage(path, "JPG");
        return path;
    }

    ImageIOEXIFWriterError writeExpectingError(const EXIFPatch& patch, const QString& path,
                                               const std::optional<QString>& offset = std::nullopt)
    {
        try {
            writeEXIFWithImageIO(patch, QUrl::fromLocalFile(path), offset);
        } catch (const ImageIOEXIFWriterError& error) {
            return error;
        }
        ADD_FAILURE() << "writeEXIFWithImageIO did not throw";
        return ImageIOEXIFWriterError(ImageIOEXIFWriterError::Kind::writeFailed, QStringLiteral("nothing thrown"));
    }

    TempFolder folder;
};

EXIFPatch everyFieldSet()
{
    EXIFPatch patch;
    patch.dateTimeOriginal = EXIFPatchValue<QDateTime>::set(kCapture);
    patch.gps = EXIFPatchValue<EXIFGPS>::set(EXIFGPS{-48.8584, -2.2945, -12.5});
    patch.camera.make = EXIFPatchValue<QString>::set(QStringLiteral("Canon"));
    patch.camera.model = EXIFPatchValue<QString>::set(QStringLiteral("EOS R5"));
    patch.camera.lensMake = EXIFPatchValue<QString>::set(QStringLiteral("Sigma"));
    patch.camera.lensModel = EXIFPatchValue<QString>::set(QStringLiteral("35mm F1.4 DG HSM | Art 012"));
    patch.camera.iso = EXIFPatchValue<qint64>::set(400);
    patch.camera.focalLength = EXIFPatchValue<double>::set(35.5);
    patch.camera.fNumber = EXIFPatchValue<double>::set(2.8);
    patch.camera.exposureTime = EXIFPatchValue<double>::set(1.0 / 250.0);
    patch.orientation = EXIFPatchValue<EXIFOrientation>::set(EXIFOrientation::rotate90CW);
    patch.userComment = EXIFPatchValue<QString>::set(QStringLiteral("Grüße aus Köln"));
    return patch;
}

} // namespace

TEST_F(Exiv2EXIFWriterTest, WritesEveryFieldAsExifToolAndExiv2ReadThem)
{
    const QString path = makeJPEG(QStringLiteral("IMG_0001.JPG"));
    const QImage pixelsBefore(path);

    writeEXIFWithImageIO(everyFieldSet(), QUrl::fromLocalFile(path), QStringLiteral("+09:00"));

    const QJsonObject tags = exifToolTags(path);
    EXPECT_EQ(tags.value("EXIF:DateTimeOriginal").toString(), QStringLiteral("2024:05:01 17:30:00"));
    EXPECT_EQ(tags.value("EXIF:CreateDate").toString(), QStringLiteral("2024:05:01 17:30:00"));
    EXPECT_EQ(tags.value("EXIF:ModifyDate").toString(), QStringLiteral("2024:05:01 17:30:00"));
    EXPECT_EQ(tags.value("EXIF:OffsetTimeOriginal").toString(), QStringLiteral("+09:00"));
    EXPECT_NEAR(tags.value("Composite:GPSLatitude").toDouble(), -48.8584, 1e-7);
    EXPECT_NEAR(tags.value("Composite:GPSLongitude").toDouble(), -2.2945, 1e-7);
    EXPECT_NEAR(tags.value("Composite:GPSAltitude").toDouble(), -12.5, 1e-7);
    EXPECT_EQ(tags.value("EXIF:GPSLatitudeRef").toString(), QStringLiteral("S"));
    EXPECT_EQ(tags.value("EXIF:GPSLongitudeRef").toString(), QStringLiteral("W"));
    EXPECT_EQ(tags.value("EXIF:GPSAltitudeRef").toInt(), 1);
    EXPECT_EQ(tags.value("EXIF:Make").toString(), QStringLiteral("Canon"));
    EXPECT_EQ(tags.value("EXIF:Model").toString(), QStringLiteral("EOS R5"));
    EXPECT_EQ(tags.value("EXIF:LensMake").toString(), QStringLiteral("Sigma"));
    EXPECT_EQ(tags.value("EXIF:LensModel").toString(), QStringLiteral("35mm F1.4 DG HSM | Art 012"));
    EXPECT_EQ(tags.value("EXIF:ISO").toInt(), 400);
    EXPECT_DOUBLE_EQ(tags.value("EXIF:FocalLength").toDouble(), 35.5);
    EXPECT_DOUBLE_EQ(tags.value("EXIF:FNumber").toDouble(), 2.8);
    EXPECT_DOUBLE_EQ(tags.value("EXIF:ExposureTime").toDouble(), 0.004);
    EXPECT_EQ(tags.value("EXIF:Orientation").toInt(), 6);
    EXPECT_EQ(tags.value("EXIF:UserComment").toString(), QStringLiteral("Grüße aus Köln"));

    EXPECT_EQ(exiv2RawValue(path, QStringLiteral("Exif.Photo.FNumber")), QStringLiteral("2800000/1000000"));
    EXPECT_EQ(exiv2RawValue(path, QStringLiteral("Exif.Photo.ExposureTime")), QStringLiteral("4000/1000000"));

    EXPECT_EQ(QImage(path), pixelsBefore) << "the image data is copied, not re-encoded";
    EXPECT_EQ(temporaryLeftovers(folder.path()), QStringList());
}

TEST_F(Exiv2EXIFWriterTest, CaptureDateIsTheWallClockOfTheOffsetOrOfTheMachinesZone)
{
    const ScopedTimeZone denver("America/Denver");
    struct Case {
        const char* name;
        std::optional<QString> offset;
        const char* expectedDate;
    };
    const Case cases[] = {
        {"offset +09:00", QStringLiteral("+09:00"), "2024:05:01 17:30:00"},
        {"offset -03:30", QStringLiteral("-03:30"), "2024:05:01 05:00:00"},
        {"offset +00:00", QStringLiteral("+00:00"), "2024:05:01 08:30:00"},
        {"no offset", std::nullopt, "2024:05:01 02:30:00"},
        {"five characters", QStringLiteral("+05:0"), "2024:05:01 02:30:00"},
        {"seven characters", QStringLiteral("+05:300"), "2024:05:01 02:30:00"},
        {"hours 24", QStringLiteral("+24:00"), "2024:05:01 02:30:00"},
        {"beyond any time zone", QStringLiteral("+19:00"), "2024:05:01 02:30:00"},
        {"not an offset", QStringLiteral("local"), "2024:05:01 02:30:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeJPEG();
        stampWithExifTool(path, {QStringLiteral("-EXIF:OffsetTimeOriginal=+02:00"),
                                 QStringLiteral("-XMP-exifEX:OffsetTimeOriginal=+02:00")});
        EXIFPatch patch;
        patch.dateTimeOriginal = EXIFPatchValue<QDateTime>::set(kCapture);

        writeEXIFWithImageIO(patch, QUrl::fromLocalFile(path), c.offset);

        const QJsonObject tags = exifToolTags(path);
        EXPECT_EQ(tags.value("EXIF:DateTimeOriginal").toString(), QString::fromUtf8(c.expectedDate));
        EXPECT_EQ(tags.value("EXIF:ModifyDate").toString(), QString::fromUtf8(c.expectedDate));
        if (c.offset) {
            EXPECT_EQ(tags.value("EXIF:OffsetTimeOriginal").toString(), *c.offset) << "stored even when unparsed";
        } else {
            EXPECT_FALSE(tags.contains("EXIF:OffsetTimeOriginal"));
            EXPECT_FALSE(tags.contains("XMP:OffsetTimeOriginal"));
        }
    }
}

TEST(Exiv2EXIFWriter, TimeZoneFromOffsetText)
{
    struct Case {
        const char* text;
        std::optional<int> secondsFromGMT;
    };
    const Case cases[] = {
        {"+09:00", 32400},
        {"-03:30", -12600},
        {"+00:00", 0},
        {"-00:00", 0},
        {"+18:00", 64800},
        {"+05:59", 21540},
        {"+18:01", std::nullopt},
        {"+23:59", std::nullopt},
        {"+24:00", std::nullopt},
        {"+05:60", std::nullopt},
        {"+5:00", std::nullopt},
        {"+05:000", std::nullopt},
        {"05:00", std::nullopt},
        {"*05:00", std::nullopt},
        {"+05-00", std::nullopt},
        {"+a5:00", std::nullopt},
        {"++5:00", std::nullopt},
        {"+-5:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto zone = timeZoneFromOffsetText(QString::fromUtf8(c.text));
        EXPECT_EQ(zone.has_value(), c.secondsFromGMT.has_value());
        if (zone && c.secondsFromGMT) {
            EXPECT_EQ(zone->secondsFromGMT, *c.secondsFromGMT);
        }
    }
}

TEST_F(Exiv2EXIFWriterTest, FailuresLeaveTheFileUnchanged)
{
    const auto withCamera = [](const std::function<void(EXIFCameraPatch&)>& change) {
        EXIFPatch patch;
        change(patch.camera);
        return patch;
    };
    const auto withGPS = [](EXIFGPS gps) {
        EXIFPatch patch;
        patch.gps = EXIFPatchValue<EXIFGPS>::set(gps);
        return patch;
    };
    struct Case {
        const char* name;
        QString fileName;
        std::function<void(const QString&)> makeFile;
        EXIFPatch patch;
        const char* expectedMessage;
    };
    const auto jpeg = [](const QString& path) { makeImage(path, "JPG"); };
    const auto png = [](const QString& path) { makeImage(path, "PNG"); };
    const auto noFile = [](const QString&) {};
    const Case cases[] = {
        {"PNG file", "photo.png", png, everyFieldSet(), "ImageIO EXIF writing is not supported for this file format"},
        {"HEIC file", "photo.heic", noFile, everyFieldSet(),
         "ImageIO EXIF writing is not supported for this file format"},
        {"TIFF-based RAW", "photo.nef", noFile, everyFieldSet(),
         "ImageIO EXIF writing is not supported for this file format"},
        {"PNG content named .jpg", "photo.jpg", png, everyFieldSet(), "The image could not be opened"},
        {"missing file", "missing.jpg", noFile, everyFieldSet(), "The image could not be opened"},
        {"exposure of 5000 s", "photo.jpg", jpeg,
         withCamera([](auto& c) { c.exposureTime = EXIFPatchValue<double>::set(5000); }),
         "ImageIO could not update the EXIF field ExposureTime"},
        {"negative f-number", "photo.jpg", jpeg,
         withCamera([](auto& c) { c.fNumber = EXIFPatchValue<double>::set(-1.4); }),
         "ImageIO could not update the EXIF field FNumber"},
        {"f-number NaN", "photo.jpg", jpeg, withCamera([](auto& c) { c.fNumber = EXIFPatchValue<double>::set(kNaN); }),
         "ImageIO could not update the EXIF field FNumber"},
        {"ISO beyond 16 bits", "photo.jpg", jpeg,
         withCamera([](auto& c) { c.iso = EXIFPatchValue<qint64>::set(70000); }),
         "ImageIO could not update the EXIF field ISO"},
        {"negative ISO", "photo.jpg", jpeg, withCamera([](auto& c) { c.iso = EXIFPatchValue<qint64>::set(-100); }),
         "ImageIO could not update the EXIF field ISO"},
        {"infinite focal length", "photo.jpg", jpeg,
         withCamera([](auto& c) { c.focalLength = EXIFPatchValue<double>::set(kInfinity); }),
         "ImageIO could not update the EXIF field FocalLength"},
        {"latitude NaN", "photo.jpg", jpeg, withGPS({kNaN, 2.0, std::nullopt}),
         "ImageIO could not update the EXIF field GPSLatitude"},
        {"longitude infinite", "photo.jpg", jpeg, withGPS({48.0, -kInfinity, std::nullopt}),
         "ImageIO could not update the EXIF field GPSLongitude"},
        {"altitude NaN", "photo.jpg", jpeg, withGPS({48.0, 2.0, kNaN}),
         "ImageIO could not update the EXIF field GPSAltitude"},
        {"invalid date", "photo.jpg", jpeg,
         [] {
             EXIFPatch patch;
             patch.dateTimeOriginal = EXIFPatchValue<QDateTime>::set(QDateTime());
             return patch;
         }(),
         "ImageIO could not update the EXIF field DateTimeOriginal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder caseFolder;
        const QString path = caseFolder.filePath(c.fileName);
        c.makeFile(path);
        const QByteArray before = readBytes(path);

        const ImageIOEXIFWriterError error = writeExpectingError(c.patch, path, QStringLiteral("+01:00"));
        EXPECT_EQ(error.message(), QString::fromUtf8(c.expectedMessage));
        EXPECT_EQ(readBytes(path), before);
        EXPECT_EQ(temporaryLeftovers(caseFolder.path()), QStringList());
    }
}

TEST_F(Exiv2EXIFWriterTest, DeletingGPSRemovesTheSixPositionTagsAndNothingElse)
{
    const QString path = makeJPEG();
    stampWithExifTool(path, {QStringLiteral("-GPSLatitude=48.8584"), QStringLiteral("-GPSLatitudeRef=N"),
                             QStringLiteral("-GPSLongitude=2.2945"), QStringLiteral("-GPSLongitudeRef=E"),
                             QStringLiteral("-GPSAltitude=35"), QStringLiteral("-GPSAltitudeRef=0"),
                             QStringLiteral("-GPSTimeStamp=12:00:00"), QStringLiteral("-GPSImgDirection=90"),
                             QStringLiteral("-XMP-exif:GPSLatitude=48.8584 N"), QStringLiteral("-Make=Canon")});
    EXIFPatch patch;
    patch.gps = EXIFPatchValue<EXIFGPS>::remove();

    writeEXIFWithImageIO(patch, QUrl::fromLocalFile(path), std::nullopt);

    const QJsonObject tags = exifToolTags(path);
    for (const char* removed : {"EXIF:GPSLatitude", "EXIF:GPSLatitudeRef", "EXIF:GPSLongitude", "EXIF:GPSLongitudeRef",
                                "EXIF:GPSAltitude", "EXIF:GPSAltitudeRef", "XMP:GPSLatitude"})
        EXPECT_FALSE(tags.contains(removed)) << removed;
    EXPECT_EQ(tags.value("EXIF:GPSTimeStamp").toString(), QStringLiteral("12:00:00"));
    EXPECT_EQ(tags.value("EXIF:GPSImgDirection").toInt(), 90);
    EXPECT_EQ(tags.value("EXIF:Make").toString(), QStringLiteral("Canon"));
}

TEST_F(Exiv2EXIFWriterTest, DeletingTheCaptureDateRemovesTheThreeDatesAndTheirOffsets)
{
    const QString path = makeJPEG();
    stampWithExifTool(path, {QStringLiteral("-EXIF:DateTimeOriginal=2020:01:02 03:04:05"),
                             QStringLiteral("-EXIF:CreateDate=2020:01:02 03:04:05"),
                             QStringLiteral("-EXIF:ModifyDate=2020:01:02 03:04:05"),
                             QStringLiteral("-EXIF:OffsetTimeOriginal=+02:00"),
                             QStringLiteral("-EXIF:OffsetTimeDigitized=+02:00"),
                             QStringLiteral("-EXIF:OffsetTime=+02:00"),
                             QStringLiteral("-XMP-exifEX:OffsetTimeOriginal=+02:00"),
                             QStringLiteral("-XMP-photoshop:DateCreated=2020:01:02 03:04:05"),
                             QStringLiteral("-XMP-xmp:CreateDate=2020:01:02 03:04:05"),
                             QStringLiteral("-XMP-xmp:ModifyDate=2020:01:02 03:04:05"),
                             QStringLiteral("-XMP-xmp:MetadataDate=2020:01:02 03:04:05")});
    EXIFPatch patch;
    patch.dateTimeOriginal = EXIFPatchValue<QDateTime>::remove();

    writeEXIFWithImageIO(patch, QUrl::fromLocalFile(path), QStringLiteral("+09:00"));

    const QJsonObject tags = exifToolTags(path);
    for (const char* removed :
         {"EXIF:DateTimeOriginal", "EXIF:CreateDate", "EXIF:ModifyDate", "XMP:DateCreated", "XMP:CreateDate",
          "XMP:ModifyDate", "EXIF:OffsetTimeOriginal", "EXIF:OffsetTimeDigitized", "EXIF:OffsetTime",
          "XMP:OffsetTimeOriginal"})
        EXPECT_FALSE(tags.contains(removed)) << removed;
    EXPECT_TRUE(tags.contains("XMP:MetadataDate"));
}

TEST_F(Exiv2EXIFWriterTest, DeletingCameraFieldsRemovesTheirEXIFAndXMPTags)
{
    const QString path = makeJPEG();
    stampWithExifTool(path, {QStringLiteral("-Make=Canon"), QStringLiteral("-Model=EOS R5"),
                             QStringLiteral("-LensMake=Canon"), QStringLiteral("-LensModel=RF 50mm"),
                             QStringLiteral("-ISO=100"), QStringLiteral("-FocalLength=50"),
                             QStringLiteral("-FNumber=1.8"), QStringLiteral("-ExposureTime=1/100"),
                             QStringLiteral("-EXIF:Orientation#=3"), QStringLiteral("-UserComment=hello"),
                             QStringLiteral("-XMP-tiff:Make=Canon"), QStringLiteral("-XMP-exif:FNumber=1.8"),
                             QStringLiteral("-XMP-exifEX:LensModel=RF 50mm"), QStringLiteral("-Artist=Jane Doe")});
    // Every field but the capture date and the position.
    EXIFPatch patch = everyFieldDeleted();
    patch.dateTimeOriginal = EXIFPatchValue<QDateTime>::unchanged();
    patch.gps = EXIFPatchValue<EXIFGPS>::unchanged();

    writeEXIFWithImageIO(patch, QUrl::fromLocalFile(path), std::nullopt);

    const QJsonObject tags = exifToolTags(path);
    for (const char* removed :
         {"EXIF:Make", "EXIF:Model", "EXIF:LensMake", "EXIF:LensModel", "EXIF:ISO", "EXIF:FocalLength", "EXIF:FNumber",
          "EXIF:ExposureTime", "EXIF:Orientation", "EXIF:UserComment", "XMP:Make", "XMP:FNumber", "XMP:LensModel"})
        EXPECT_FALSE(tags.contains(removed)) << removed;
    EXPECT_EQ(tags.value("EXIF:Artist").toString(), QStringLiteral("Jane Doe"));
}

TEST_F(Exiv2EXIFWriterTest, AnEmptyPatchStillReplacesTheFileWithTheSameMetadata)
{
    const QString path = makeJPEG();
    stampWithExifTool(path, {QStringLiteral("-Make=Canon"), QStringLiteral("-DateTimeOriginal=2020:01:02 03:04:05")});
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);

    writeEXIFWithImageIO(EXIFPatch{}, QUrl::fromLocalFile(path), std::nullopt);

    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file took the old one's place";
    const QJsonObject tags = exifToolTags(path);
    EXPECT_EQ(tags.value("EXIF:Make").toString(), QStringLiteral("Canon"));
    EXPECT_EQ(tags.value("EXIF:DateTimeOriginal").toString(), QStringLiteral("2020:01:02 03:04:05"));
    EXPECT_EQ(temporaryLeftovers(folder.path()), QStringList());
}

TEST(Exiv2EXIFWriter, ARefusedFieldStopsThePatchWhereItIs)
{
    EXIFPatch patch;
    patch.dateTimeOriginal = EXIFPatchValue<QDateTime>::set(kCapture);
    patch.camera.make = EXIFPatchValue<QString>::set(QStringLiteral("Canon"));
    patch.camera.fNumber = EXIFPatchValue<double>::set(-2.0);
    patch.orientation = EXIFPatchValue<EXIFOrientation>::set(EXIFOrientation::rotate180);

    withExiv2([&] {
        Exiv2::ExifData exif;
        Exiv2::XmpData xmp;
        try {
            applyEXIFPatchToImageMetadata(patch, QStringLiteral("+09:00"), exif, xmp);
            ADD_FAILURE() << "the negative f-number was accepted";
        } catch (const ImageIOEXIFWriterError& error) {
            EXPECT_EQ(error.kind, ImageIOEXIFWriterError::Kind::unsupportedField);
            EXPECT_EQ(error.detail, QStringLiteral("FNumber"));
        }
        const auto value = [&](const char* key) {
            const auto it = exif.findKey(Exiv2::ExifKey(key));
            return it == exif.end() ? std::string("(absent)") : it->toString();
        };
        EXPECT_EQ(value("Exif.Photo.DateTimeOriginal"), "2024:05:01 17:30:00");
        EXPECT_EQ(value("Exif.Photo.OffsetTimeOriginal"), "+09:00");
        EXPECT_EQ(value("Exif.Image.Make"), "Canon");
        EXPECT_EQ(value("Exif.Image.Orientation"), "(absent)") << "fields after the refused one are not applied";
    });
}
