#include "Kestrum/core/Error.h"
#include "Kestrum/metadata/EXIFPatch.h"
#include "Kestrum/metadata/ExifToolEXIFWriter.h"
#include "Kestrum/metadata/ExifToolError.h"
#include "Kestrum/metadata/StripMetadataOptions.h"

#include "tests/Kestrum/metadata/EXIFPatchSamples.h"
#include "tests/Kestrum/metadata/IPTCTestSupport.h"
#include "tests/Kestrum/metadata/MetadataFilePeers.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

using namespace kestrum;
using namespace vantrel::test;

namespace {

template <typename T> EXIFPatchValue<T> set(T value)
{
    return EXIFPatchValue<T>::set(std::move(value));
}

EXIFPatch everyFieldSetForExifTool()
{
    EXIFPatch patch;
    patch.dateTimeOriginal = set(kCapture);
    patch.gps = set(EXIFGPS{-33.9, -151.2, -12.5});
    patch.camera.make = set(QStringLiteral("Canon"));
    patch.camera.model = set(QStringLiteral("EOS R5"));
    patch.camera.lensMake = set(QStringLiteral("Sigma"));
    patch.camera.lensModel = set(QStringLiteral("35mm F1.4 DG"));
    patch.camera.iso = set<qint64>(400);
    patch.camera.focalLength = set(50.0);
    patch.camera.fNumber = set(2.8);
    patch.camera.exposureTime = set(0.004);
    patch.orientation = set(EXIFOrientation::rotate90CW);
    patch.userComment = set(QStringLiteral("At the quay; -Make=Nikon"));
    return patch;
}

// A stand-in for ExifTool: an interpreter that records its arguments (one
// per line in "argv.txt") and then runs `behaviour`.
class RecordingExifTool {
public:
    explicit RecordingExifTool(const QByteArray& behaviour = "exit 0")
    {
        script_ = folder_.write(QStringLiteral("exiftool/exiftool"), "# stand-in\n");
        interpreter_ =
            folder_.write(QStringLiteral("perl"), "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                                      argvFile().toUtf8() + "\"\n" + behaviour + "\n");
        QFile::setPermissions(interpreter_, QFile::permissions(interpreter_) | QFile::ExeOwner);
    }
    ExifToolRunner runner() const
    {
        return ExifToolRunner{script_, interpreter_, std::chrono::seconds(30), std::nullopt};
    }
    QString argvFile() const { return folder_.filePath(QStringLiteral("argv.txt")); }
    bool started() const { return QFileInfo::exists(argvFile()); }
    // The arguments after the script and "-m".
    QStringList arguments() const
    {
        QStringList all = QString::fromUtf8(readBytes(argvFile())).split(u'\n', Qt::SkipEmptyParts);
        const auto quiet = all.indexOf(QStringLiteral("-m"));
        return quiet < 0 ? all : all.mid(quiet + 1);
    }

private:
    TempFolder folder_;
    QString script_;
    QString interpreter_;
};

template <typename E> E writeExpecting(const EXIFPatch& patch, const QString& path, const ExifToolRunner& runner)
{
    try {
        writeEXIFWithExifTool(patch, QUrl::fromLocalFile(path), runner);
    } catch (const E& error) {
        return error;
    }
    ADD_FAILURE() << "writeEXIFWithExifTool did not throw the expected error";
    throw std::runtime_error("no error");
}

} // namespace

TEST(ExifToolEXIFWriter, ArgumentsOfEachField)
{
    const ScopedTimeZone tokyo("JST-9");
    struct Case {
        const char* name;
        EXIFPatch patch;
        const char* fileName;
        QStringList expected;
    };
    EXIFPatch dateSet;
    dateSet.dateTimeOriginal = set(kCapture);
    EXIFPatch dateDeleted;
    dateDeleted.dateTimeOriginal = EXIFPatchValue<QDateTime>::remove();
    EXIFPatch southEast;
    southEast.gps = set(EXIFGPS{-33.9, 151.2, std::nullopt});
    EXIFPatch northWestBelowSea;
    northWestBelowSea.gps = set(EXIFGPS{48.0, -2.25, -0.5});
    EXIFPatch notANumber;
    notANumber.gps = set(EXIFGPS{std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0});
    EXIFPatch gpsDeleted;
    gpsDeleted.gps = EXIFPatchValue<EXIFGPS>::remove();
    EXIFPatch numbers;
    numbers.camera.iso = set<qint64>(12800);
    numbers.camera.focalLength = set(50.0);
    numbers.camera.fNumber = set(0.1 + 0.2);
    numbers.camera.exposureTime = set(0.00001);
    EXIFPatch bigNumber;
    bigNumber.camera.exposureTime = set(1.5e20);
    EXIFPatch wholeNumbers;
    wholeNumbers.camera.focalLength = set(9007199254740992.0);
    wholeNumbers.camera.exposureTime = set(1e16);
    EXIFPatch smallNumber;
    smallNumber.camera.exposureTime = set(0.0001);
    EXIFPatch rotated;
    rotated.orientation = set(EXIFOrientation::rotate90CW);
    EXIFPatch mirroredRotated;
    mirroredRotated.orientation = set(EXIFOrientation::mirroredRotate90CW);
    EXIFPatch orientationDeleted;
    orientationDeleted.orientation = EXIFPatchValue<EXIFOrientation>::remove();
    EXIFPatch comment;
    comment.userComment = set(QStringLiteral("two words"));

    const Case cases[] = {
        {"nothing changed", EXIFPatch{}, "a.jpg", {}},
        {"date in the machine's zone, not the capture's",
         dateSet,
         "a.jpg",
         {"-DateTimeOriginal=2024:05:01 17:30:00+09:00", "-CreateDate=2024:05:01 17:30:00+09:00",
          "-ModifyDate=2024:05:01 17:30:00+09:00", "-OffsetTimeOriginal=+09:00", "-OffsetTimeDigitized=+09:00",
          "-OffsetTime=+09:00"}},
        {"date deleted",
         dateDeleted,
         "a.jpg",
         {"-DateTimeOriginal=", "-CreateDate=", "-ModifyDate=", "-OffsetTimeOriginal=", "-OffsetTimeDigitized=",
          "-OffsetTime="}},
        {"south east, no altitude",
         southEast,
         "a.jpg",
         {"-GPSLatitude=33.9", "-GPSLatitudeRef=S", "-GPSLongitude=151.2", "-GPSLongitudeRef=E"}},
        {"north west below sea level",
         northWestBelowSea,
         "a.jpg",
         {"-GPSLatitude=48.0", "-GPSLatitudeRef=N", "-GPSLongitude=2.25", "-GPSLongitudeRef=W", "-GPSAltitude=0.5",
          "-GPSAltitudeRef=Below Sea Level"}},
        {"not a number counts as south",
         notANumber,
         "a.jpg",
         {"-GPSLatitude=nan", "-GPSLatitudeRef=S", "-GPSLongitude=0.0", "-GPSLongitudeRef=E", "-GPSAltitude=0.0",
          "-GPSAltitudeRef=Above Sea Level"}},
        {"gps deleted", gpsDeleted, "a.jpg", {"-GPS:all="}},
        {"numbers in their shortest form",
         numbers,
         "a.cr3",
         {"-ISO=12800", "-FocalLength=50.0", "-FNumber=0.30000000000000004", "-ExposureTime=1e-05"}},
        {"very large real", bigNumber, "a.jpg", {"-ExposureTime=1.5e+20"}},
        {"whole reals up to 2^53 plain",
         wholeNumbers,
         "a.jpg",
         {"-FocalLength=9007199254740992.0", "-ExposureTime=1e+16"}},
        {"small real still plain", smallNumber, "a.jpg", {"-ExposureTime=0.0001"}},
        {"every camera field deleted, then orientation and comment",
         everyFieldDeleted(),
         "a.NEF",
         {"-DateTimeOriginal=", "-CreateDate=", "-ModifyDate=", "-OffsetTimeOriginal=", "-OffsetTimeDigitized=",
          "-OffsetTime=", "-GPS:all=", "-Make=", "-Model=", "-LensMake=", "-LensModel=", "-ISO=", "-FocalLength=",
          "-FNumber=", "-ExposureTime=", "-Orientation=", "-IFD1:Orientation=", "-UserComment="}},
        {"orientation of a JPEG", rotated, "a.JPG", {"-Orientation#=6", "-IFD1:Orientation#=6"}},
        {"orientation of a HEIC", rotated, "a.HEIC", {"-IFD0:Orientation#=6", "-QuickTime:Rotation#=3"}},
        {"mirrored orientation of a HEIF",
         mirroredRotated,
         "a.heif",
         {"-IFD0:Orientation#=7", "-QuickTime:Rotation#=1", "-QuickTime:Mirroring#=1"}},
        {"orientation deleted from a HIF",
         orientationDeleted,
         "a.hif",
         {"-IFD0:Orientation#=1", "-QuickTime:Rotation#=0"}},
        {"orientation deleted from a TIFF", orientationDeleted, "a.tif", {"-Orientation=", "-IFD1:Orientation="}},
        {"user comment is one argument", comment, "a.jpg", {"-UserComment=two words"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exifToolArguments(c.patch, QUrl::fromLocalFile(QStringLiteral("/photos/") + c.fileName)), c.expected);
    }

    // The offset follows the zone's rules at the capture date, minutes included.
    const ScopedTimeZone adelaide("ACST-9:30ACDT,M10.1.0,M4.1.0/3");
    EXPECT_EQ(exifToolArguments(dateSet, QUrl::fromLocalFile("/p/a.jpg")).mid(2, 2),
              (QStringList{"-ModifyDate=2024:05:01 18:00:00+09:30", "-OffsetTimeOriginal=+09:30"}));
    const ScopedTimeZone utc("UTC0");
    EXPECT_EQ(exifToolArguments(dateSet, QUrl::fromLocalFile("/p/a.jpg")).mid(2, 2),
              (QStringList{"-ModifyDate=2024:05:01 08:30:00+00:00", "-OffsetTimeOriginal=+00:00"}));
}

TEST(ExifToolEXIFWriter, OrientationValuesForFileAndContainer)
{
    struct Case {
        EXIFOrientation orientation;
        ExifToolOrientationValues expected;
    };
    const Case cases[] = {
        {EXIFOrientation::normal, {1, 0, false}},
        {EXIFOrientation::rotate90CW, {6, 3, false}},
        {EXIFOrientation::rotate180, {3, 2, false}},
        {EXIFOrientation::rotate90CCW, {8, 1, false}},
        {EXIFOrientation::unknown, {1, 0, false}},
        {EXIFOrientation::mirrored, {2, 0, true}},
        {EXIFOrientation::mirroredRotate90CW, {7, 1, true}},
        {EXIFOrientation::mirroredRotate180, {4, 2, true}},
        {EXIFOrientation::mirroredRotate90CCW, {5, 3, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.orientation));
        EXPECT_EQ(exifToolOrientationValues(c.orientation), c.expected);
    }
}

// Written with the real ExifTool and read back by it.
TEST(ExifToolEXIFWriter, WritesEveryFieldIntoAJPEGAndDeletesThemAgain)
{
    const ScopedTimeZone tokyo("JST-9");
    TempFolder folder;
    const QString photo = folder.filePath("photo.jpg");
    makeImage(photo, "JPG");
    stampWithExifTool(photo, {"-Artist=Kept Artist"});
    QFile::setPermissions(photo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    ASSERT_NO_THROW(writeEXIFWithExifTool(everyFieldSetForExifTool(), QUrl::fromLocalFile(photo)));
    QJsonObject tags = exifToolTags(photo);
    EXPECT_EQ(tags.value("EXIF:DateTimeOriginal").toString(), "2024:05:01 17:30:00");
    EXPECT_EQ(tags.value("EXIF:CreateDate").toString(), "2024:05:01 17:30:00");
    EXPECT_EQ(tags.value("EXIF:ModifyDate").toString(), "2024:05:01 17:30:00");
    EXPECT_EQ(tags.value("EXIF:OffsetTimeOriginal").toString(), "+09:00");
    EXPECT_EQ(tags.value("EXIF:OffsetTime").toString(), "+09:00");
    EXPECT_EQ(tags.value("Composite:SubSecDateTimeOriginal").toString(), "2024:05:01 17:30:00+09:00");
    EXPECT_DOUBLE_EQ(tags.value("Composite:GPSLatitude").toDouble(), -33.9);
    EXPECT_DOUBLE_EQ(tags.value("Composite:GPSLongitude").toDouble(), -151.2);
    EXPECT_DOUBLE_EQ(tags.value("Composite:GPSAltitude").toDouble(), -12.5);
    EXPECT_EQ(tags.value("EXIF:Make").toString(), "Canon");
    EXPECT_EQ(tags.value("EXIF:Model").toString(), "EOS R5");
    EXPECT_EQ(tags.value("EXIF:LensMake").toString(), "Sigma");
    EXPECT_EQ(tags.value("EXIF:LensModel").toString(), "35mm F1.4 DG");
    EXPECT_EQ(tags.value("EXIF:ISO").toInt(), 400);
    EXPECT_DOUBLE_EQ(tags.value("EXIF:FocalLength").toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(tags.value("EXIF:FNumber").toDouble(), 2.8);
    EXPECT_DOUBLE_EQ(tags.value("EXIF:ExposureTime").toDouble(), 0.004);
    EXPECT_EQ(tags.value("EXIF:Orientation").toInt(), 6);
    EXPECT_EQ(tags.value("EXIF:UserComment").toString(), "At the quay; -Make=Nikon");
    EXPECT_EQ(tags.value("EXIF:Artist").toString(), "Kept Artist");
    // Replaced, not rewritten in place: the mode stays, no temporary is left.
    const auto modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                          QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(photo) & modeBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_TRUE(temporaryLeftovers(folder.path()).isEmpty());

    // A GPS position without altitude moves north east and keeps no reference
    // letters of the old one.
    EXIFPatch northEast;
    northEast.gps = set(EXIFGPS{59.91, 10.75, std::nullopt});
    ASSERT_NO_THROW(writeEXIFWithExifTool(northEast, QUrl::fromLocalFile(photo)));
    tags = exifToolTags(photo);
    EXPECT_DOUBLE_EQ(tags.value("Composite:GPSLatitude").toDouble(), 59.91);
    EXPECT_DOUBLE_EQ(tags.value("Composite:GPSLongitude").toDouble(), 10.75);
    EXPECT_EQ(tags.value("EXIF:GPSLatitudeRef").toString(), "N");
    EXPECT_EQ(tags.value("EXIF:GPSLongitudeRef").toString(), "E");

    ASSERT_NO_THROW(writeEXIFWithExifTool(everyFieldDeleted(), QUrl::fromLocalFile(photo)));
    tags = exifToolTags(photo);
    for (const char* tag : {"EXIF:DateTimeOriginal",
                            "EXIF:CreateDate",
                            "EXIF:ModifyDate",
                            "EXIF:OffsetTimeOriginal",
                            "EXIF:OffsetTimeDigitized",
                            "EXIF:OffsetTime",
                            "EXIF:GPSLatitude",
                            "EXIF:GPSLongitude",
                            "EXIF:GPSAltitude",
                            "EXIF:GPSLatitudeRef",
                            "EXIF:Make",
                            "EXIF:Model",
                            "EXIF:LensMake",
                            "EXIF:LensModel",
                            "EXIF:ISO",
                            "EXIF:FocalLength",
                            "EXIF:FNumber",
                            "EXIF:ExposureTime",
                            "EXIF:Orientation",
                            "EXIF:UserComment"}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(tags.contains(tag));
    }
    EXPECT_EQ(tags.value("EXIF:Artist").toString(), "Kept Artist");
    EXPECT_TRUE(temporaryLeftovers(folder.path()).isEmpty());
}

TEST(ExifToolEXIFWriter, AFailedWriteLeavesTheFileAsItWas)
{
    TempFolder folder;
    EXIFPatch comment;
    comment.userComment = set(QStringLiteral("note"));
    const QByteArray notAJPEG = "this is not an image";
    const QString impostor = folder.write("impostor.jpg", notAJPEG);

    // The real ExifTool refuses the file.
    const auto refused = writeExpecting<ExifToolError>(comment, impostor, ExifToolRunner::engineDefault());
    EXPECT_EQ(refused.kind, ExifToolError::Kind::failed);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_FALSE(refused.standardError.isEmpty());
    EXPECT_EQ(readBytes(impostor), notAJPEG);
    EXPECT_TRUE(temporaryLeftovers(folder.path()).isEmpty());

    // ExifTool missing: nothing starts, the copy is gone again.
    const QString photo = folder.filePath("photo.jpg");
    makeImage(photo, "JPG");
    const QByteArray original = readBytes(photo);
    const auto unavailable = writeExpecting<ExifToolError>(
        comment, photo, ExifToolRunner{std::nullopt, "/usr/bin/perl", std::nullopt, std::nullopt});
    EXPECT_EQ(unavailable.kind, ExifToolError::Kind::unavailable);

    // A stand-in that damages its copy and then fails.
    const RecordingExifTool failing("for f; do :; done; printf 'broken' > \"$f\"; echo 'Error: disk full' >&2; exit 2");
    const auto failed = writeExpecting<ExifToolError>(comment, photo, failing.runner());
    EXPECT_EQ(failed, ExifToolError::failed(2, "Error: disk full\n"));
    EXPECT_EQ(readBytes(photo), original);
    EXPECT_TRUE(temporaryLeftovers(folder.path()).isEmpty());

    // A missing file: the copy fails before anything runs.
    const RecordingExifTool unused;
    EXPECT_THROW(writeEXIFWithExifTool(comment, QUrl::fromLocalFile(folder.filePath("missing.jpg")), unused.runner()),
                 std::filesystem::filesystem_error);
    EXPECT_FALSE(unused.started());
    EXPECT_TRUE(temporaryLeftovers(folder.path()).isEmpty());
}

TEST(ExifToolEXIFWriter, RunsOnATemporaryCopyOnlyWhenThereIsSomethingToWrite)
{
    TempFolder folder;
    const QString photo = folder.filePath("photo.jpg");
    makeImage(photo, "JPG");

    const RecordingExifTool idle;
    ASSERT_NO_THROW(writeEXIFWithExifTool(EXIFPatch{}, QUrl::fromLocalFile(photo), idle.runner()));
    EXPECT_FALSE(idle.started());

    // The stand-in changes its copy; the copy then takes the file's place.
    const RecordingExifTool recording("for f; do :; done; printf 'rewritten' > \"$f\"");
    EXIFPatch comment;
    comment.userComment = set(QStringLiteral("one argument, with spaces"));
    ASSERT_NO_THROW(writeEXIFWithExifTool(comment, QUrl::fromLocalFile(photo), recording.runner()));
    const QStringList arguments = recording.arguments();
    ASSERT_EQ(arguments.size(), 3);
    EXPECT_EQ(arguments.mid(0, 2), (QStringList{"-UserComment=one argument, with spaces", "-overwrite_original"}));
    EXPECT_EQ(QFileInfo(arguments.last()).path(), folder.path());
    EXPECT_TRUE(QFileInfo(arguments.last()).fileName().startsWith(".vantrel-"));
    EXPECT_TRUE(arguments.last().endsWith(".jpg"));
    EXPECT_EQ(readBytes(photo), "rewritten");
    EXPECT_TRUE(temporaryLeftovers(folder.path()).isEmpty());
}

TEST(ExifToolEXIFWriter, HEIFOrientationGoesIntoTheFileAndIsCheckedBeforeReplacing)
{
    if (!heifEncoderInstalled())
        GTEST_SKIP() << "heif-enc (libheif-examples) is not installed";
    TempFolder folder;
    const QString heic = folder.filePath("photo.HEIC");
    ASSERT_NO_FATAL_FAILURE(makeHEIC(heic));

    struct Case {
        const char* name;
        EXIFPatchValue<EXIFOrientation> orientation;
        int expected;
    };
    const Case cases[] = {
        {"rotated", set(EXIFOrientation::rotate90CW), 6},
        {"mirrored and rotated", set(EXIFOrientation::mirroredRotate90CW), 7},
        {"deleted: set upright", EXIFPatchValue<EXIFOrientation>::remove(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXIFPatch patch;
        patch.orientation = c.orientation;
        ASSERT_NO_THROW(writeEXIFWithExifTool(patch, QUrl::fromLocalFile(heic)));
        const QJsonObject tags = exifToolTags(heic);
        EXPECT_EQ(tags.value("EXIF:Orientation").toInt(), c.expected);
        EXPECT_EQ(tags.value("File:FileType").toString(), "HEIC");
        EXPECT_TRUE(temporaryLeftovers(folder.path()).isEmpty());
    }

    // ExifTool reports success but the copy's orientation is not the one
    // asked for: the file stays as it was.
    const QByteArray before = readBytes(heic);
    const RecordingExifTool ineffective;
    EXIFPatch rotate;
    rotate.orientation = set(EXIFOrientation::rotate180);
    EXPECT_EQ(writeExpecting<ExifToolError>(rotate, heic, ineffective.runner()),
              ExifToolError::failed(1, "HEIF container orientation could not be updated"));
    EXPECT_EQ(readBytes(heic), before);
    EXPECT_TRUE(temporaryLeftovers(folder.path()).isEmpty());
}

TEST(ExifToolEXIFWriter, StripsTheChosenGroups)
{
    const QByteArray packet =
        R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">)"
        R"(<rdf:Description rdf:about="" xmlns:xmp="http://ns.adobe.com/xap/1.0/")"
        R"( xmlns:vantrel="http://ns.brenvik.com/vantrel/1.0/" xmlns:dc="http://purl.org/dc/elements/1.1/")"
        R"( xmlns:xmpDM="http://ns.adobe.com/xmp/1.0/DynamicMedia/" xmpDM:pick="1" xmpDM:good="True")"
        R"( xmp:Rating="3" xmp:Label="Red" vantrel:Flagged="True" xmp:CreatorTool="Tool">)"
        R"(<dc:subject><rdf:Bag><rdf:li>harbour</rdf:li></rdf:Bag></dc:subject>)"
        R"(</rdf:Description></rdf:RDF></x:xmpmeta>)";
    struct Case {
        const char* name;
        StripMetadataOptions options;
        QStringList gone;
        QStringList kept;
    };
    // ExifTool's own tables lack the pick flag; it must go all the same.
    const QStringList workflow{"XMP:Rating", "XMP:Label", "XMP:Flagged", "XMP:Pick", "XMP:Good"};
    const QStringList descriptive{"XMP:CreatorTool", "XMP:Subject",           "IPTC:Keywords",   "EXIF:Artist",
                                  "EXIF:Copyright",  "EXIF:ImageDescription", "EXIF:UserComment"};
    const QStringList position{"EXIF:GPSLatitude", "EXIF:GPSLongitude"};
    const QStringList camera{"EXIF:Make", "EXIF:DateTimeOriginal"};
    const Case cases[] = {
        {"nothing", {false, false, false}, {}, workflow + descriptive + position + camera},
        {"GPS", {true, false, false}, position, workflow + descriptive + camera},
        {"workflow data", {false, true, false}, workflow, descriptive + position + camera},
        {"IPTC and XMP", {false, false, true}, workflow + descriptive, position + camera},
        {"everything", {true, true, true}, workflow + descriptive + position, camera},
    };
    TempFolder stamped;
    const QString original = stamped.filePath("photo.jpg");
    makeImage(original, "JPG");
    const QString packetFile = stamped.write("packet.xmp", packet);
    stampWithExifTool(original,
                      {"-XMP<=" + packetFile, "-IPTC:Keywords=harbour", "-Artist=A", "-Copyright=C",
                       "-ImageDescription=D", "-UserComment=U", "-Make=Canon", "-DateTimeOriginal=2024:05:01 10:00:00",
                       "-GPSLatitude=1.5", "-GPSLatitudeRef=N", "-GPSLongitude=2.5", "-GPSLongitudeRef=E"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const QString photo = folder.write("photo.jpg", readBytes(original));
        const QByteArray before = readBytes(photo);

        ASSERT_NO_THROW(stripMetadataWithExifTool(c.options, QUrl::fromLocalFile(photo)));
        const QJsonObject tags = exifToolTags(photo);
        for (const auto& tag : c.gone)
            EXPECT_FALSE(tags.contains(tag)) << tag.toStdString();
        for (const auto& tag : c.kept)
            EXPECT_TRUE(tags.contains(tag)) << tag.toStdString();
        if (c.gone.isEmpty()) {
            EXPECT_EQ(readBytes(photo), before);
        }
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

TEST(ExifToolEXIFWriter, StripArgumentsAndOptionCoding)
{
    EXPECT_EQ(stripMetadataArguments({true, true, false}),
              (QStringList{"-GPS:all=", "-XMP-xmp:Rating=", "-XMP-xmp:Label=", "-XMP-vantrel:all=", "-XMP-xmpDM:Pick=",
                           "-XMP-xmpDM:Good="}));
    EXPECT_EQ(stripMetadataArguments({false, true, true}),
              (QStringList{"-IPTC:all=", "-XMP:all=", "-EXIF:ImageDescription=", "-EXIF:Artist=", "-EXIF:Copyright=",
                           "-EXIF:UserComment=", "-EXIF:XPTitle=", "-EXIF:XPComment=", "-EXIF:XPAuthor=",
                           "-EXIF:XPKeywords=", "-EXIF:XPSubject="}));

    const RecordingExifTool recording;
    ASSERT_NO_THROW(
        stripMetadataWithExifTool({true, false, false}, QUrl::fromLocalFile("/photos/a.jpg"), recording.runner()));
    EXPECT_EQ(recording.arguments(), (QStringList{"-GPS:all=", "-overwrite_original", "/photos/a.jpg"}));

    const StripMetadataOptions options{true, false, true};
    EXPECT_EQ(Json(options), Json::parse(R"({"stripGPS":true,"stripWorkflowData":false,"stripIPTCAndXMP":true})"));
    EXPECT_EQ(jsonRoundTrip(options), options);
    EXPECT_EQ(decodeText<StripMetadataOptions>(R"({"stripGPS":true,"stripWorkflowData":false})"),
              (StripMetadataOptions{true, false, false}));
    EXPECT_THROW(decodeText<StripMetadataOptions>(R"({"stripGPS":1,"stripWorkflowData":false,"stripIPTCAndXMP":true})"),
                 DecodingError);
}
