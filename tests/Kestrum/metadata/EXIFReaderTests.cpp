#include "Kestrum/core/Json.h"
#include "Kestrum/metadata/EXIFPropertyReader.h"
#include "Kestrum/metadata/EXIFReader.h"
#include "Kestrum/metadata/Exiv2Access.h"
#include "Kestrum/metadata/Exiv2MetadataRewriter.h"
#include "Kestrum/metadata/ICCProfileDescription.h"
#include "Kestrum/metadata/RawImageFacts.h"
#include "Kestrum/metadata/UnreadableMetadataError.h"

#include "tests/Kestrum/bridges/MetadataPeers.h"
#include "tests/Kestrum/metadata/MetadataFilePeers.h"
#include "tests/support/FullEXIFSample.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UTCDateTime.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimeZone>
#include <QtEndian>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <time.h>

using namespace kestrum;
using vantrel::test::TempFolder;
using vantrel::test::utc;
namespace keys = exifPropertyKeys;

namespace {

std::string describe(const std::optional<EXIFData>& data)
{
    return data ? nlohmann::json(*data).dump() : std::string("<none>");
}

// Equal records, shown in their keyed form when they differ.
::testing::AssertionResult sameRecord(const std::optional<EXIFData>& actual, const std::optional<EXIFData>& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n  actual:   " << describe(actual)
                                         << "\n  expected: " << describe(expected);
}

// Runs a peer tool with an argument list; a failure fails the test.
void runTool(const QString& program, const QStringList& arguments)
{
    const vantrel::test::PeerRun run = vantrel::test::runPeer(program, arguments);
    if (run.exitCode != 0)
        ADD_FAILURE() << program.toStdString() << " failed: " << run.errors.toStdString();
}

void stampOneWithExifTool(const QString& path, const QStringList& tags)
{
    if (tags.isEmpty())
        return;
    runTool("exiftool", QStringList{"-q", "-q", "-m", "-overwrite_original"} + tags + QStringList{path});
}

// Stamps many files in one ExifTool run: one group of arguments per file.
void stampManyWithExifTool(const TempFolder& folder, const std::vector<std::pair<QString, QStringList>>& files)
{
    QByteArray arguments;
    for (const auto& [path, tags] : files) {
        if (tags.isEmpty())
            continue;
        for (const QString& argument : QStringList{"-q", "-q", "-m", "-overwrite_original"} + tags + QStringList{path})
            arguments += argument.toUtf8() + '\n';
        arguments += "-execute\n";
    }
    runTool("exiftool", {"-@", folder.write("exiftool-arguments.txt", arguments)});
}

// exiv2 writes what ExifTool will not create, such as maker-note tags.
void stampWithExiv2(const QString& path, const QStringList& commands)
{
    if (commands.isEmpty())
        return;
    QStringList arguments{"-q"};
    for (const QString& command : commands)
        arguments << QStringLiteral("-M") + command;
    runTool("exiv2", arguments << path);
}

QString writeJpeg(const TempFolder& folder, const QString& name, const QColorSpace& colorSpace = {})
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (colorSpace.isValid())
        image.setColorSpace(colorSpace);
    const QString path = folder.filePath(name);
    EXPECT_TRUE(image.save(path, "JPEG"));
    return path;
}

QString stampedJpeg(const TempFolder& folder, const QString& name, const QStringList& exifTool,
                    const QStringList& exiv2 = {})
{
    const QString path = writeJpeg(folder, name);
    stampOneWithExifTool(path, exifTool);
    stampWithExiv2(path, exiv2);
    return path;
}

// A tiny uncompressed DNG: a 64 x 48 colour-filter mosaic with a 60 x 44
// active area, a shutter time of 1/125 s in the main directory only, and
// an EXIF colour space of "uncalibrated" that the R03 interoperability index
// makes Adobe RGB.
QString writeFakeDng(const TempFolder& folder, const QString& name)
{
    QImage image(64, 48, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 4) % 256, (y * 5) % 256, 0));
    }
    const QString path = folder.filePath(name);
    EXPECT_TRUE(image.save(path, "TIFF"));
    stampOneWithExifTool(path, {"-DNGVersion=1.4.0.0", "-PhotometricInterpretation#=32803", "-CFARepeatPatternDim=2 2",
                                "-CFAPattern2=0 1 1 2", "-Make=Canon", "-Model=Test Body", "-ColorSpace#=65535",
                                "-InteropIndex=R03"});
    stampWithExiv2(path, {"set Exif.Image.ActiveArea Short 2 2 46 62", "set Exif.Image.ExposureTime Rational 1/125"});
    return path;
}

QByteArray readExistingFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The offset just past the JPEG's EXIF (APP1) segment.
qsizetype endOfExifSegment(const QByteArray& jpeg)
{
    qsizetype position = 2;
    while (position + 4 <= jpeg.size() && uchar(jpeg[position]) == 0xFF) {
        const uchar marker = uchar(jpeg[position + 1]);
        const qsizetype length = qFromBigEndian<quint16>(jpeg.constData() + position + 2);
        position += 2 + length;
        if (marker == 0xE1)
            return position;
    }
    ADD_FAILURE() << "no APP1 segment";
    return jpeg.size();
}

QUrl urlOf(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

EXIFProperties withGroup(QLatin1StringView group, const QVariantMap& values, EXIFProperties properties = {})
{
    properties.insert(group, values);
    return properties;
}

EXIFData parsed(const EXIFProperties& properties, QStringView extension = u"jpg")
{
    const auto data = EXIFReader::parseProperties(properties, extension);
    EXPECT_TRUE(data.has_value());
    return data.value_or(EXIFData{});
}

} // namespace

// ---------------------------------------------------------------------------
// Dates

TEST(EXIFReaderDate, ReadsTheDateWithItsOffsetAsOneText)
{
    struct Case {
        std::optional<QString> date;
        std::optional<QString> offset;
        std::optional<QDateTime> expected;
    };
    const Case cases[] = {
        {"2024:05:06 14:03:22", "+02:00", utc(2024, 5, 6, 12, 3, 22)},
        {"2024:05:06 14:03:22", "-05:30", utc(2024, 5, 6, 19, 33, 22)},
        {"2024:12:31 23:30:00", "-01:00", utc(2025, 1, 1, 0, 30, 0)},
        {"2024:05:06 14:03:22", "+00:00", utc(2024, 5, 6, 14, 3, 22)},
        // The letter T chooses the ISO pattern.
        {"2024-05-06T14:03:22", "+02:00", utc(2024, 5, 6, 12, 3, 22)},
        {"2024:05:06T14:03:22", "+02:00", std::nullopt},
        {"2024-05-06 14:03:22", "+02:00", std::nullopt},
        // An offset the pattern rejects makes the date absent: no retry
        // without it.
        {"2024:05:06 14:03:22", "Z", std::nullopt},
        {"2024:05:06 14:03:22", "garbage", std::nullopt},
        {"2024:05:06 14:03:22", "+02:00:00", std::nullopt},
        {"2024:05:06 14:03:22", "+24:00", std::nullopt},
        {"2024:05:06 14:03:22", "+02:60", std::nullopt},
        {"2024:05:06 14:03:22", " +02:00", std::nullopt},
        // An offset inside the date text is not read without an offset text.
        {"2024-05-06T14:03:22+02:00", std::nullopt, std::nullopt},
        // Every field in its calendar range, every character read.
        {"0000:00:00 00:00:00", "+02:00", std::nullopt},
        {"2024:02:30 10:00:00", "+00:00", std::nullopt},
        {"2024:02:29 10:00:00", "+00:00", utc(2024, 2, 29, 10, 0, 0)},
        {"2023:02:29 10:00:00", "+00:00", std::nullopt},
        {"2024:13:01 10:00:00", "+00:00", std::nullopt},
        {"2024:05:06 24:00:00", "+00:00", std::nullopt},
        {"2024:05:06 14:60:00", "+00:00", std::nullopt},
        {"2024:05:06 14:03:60", "+00:00", std::nullopt},
        {"2024:05:06 14:03:22.5", "+00:00", std::nullopt},
        {"2024:05:06", "+00:00", std::nullopt},
        {"2024:05:06  14:03:22", "+00:00", std::nullopt},
        {"    :  :     :  :  ", "+00:00", std::nullopt},
        {"", "+02:00", std::nullopt},
        {std::nullopt, "+02:00", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.value_or("<none>").toStdString() + " / " + c.offset.value_or("<none>").toStdString());
        const auto date = EXIFReader::parseDate(c.date, c.offset);
        EXPECT_EQ(date, c.expected);
        if (date) {
            EXPECT_EQ(date->timeSpec(), Qt::UTC);
        }
    }
}

TEST(EXIFReaderDate, WithoutAnOffsetReadsTheMachinesTimeZone)
{
    const QDateTime local(QDate(2024, 5, 6), QTime(14, 3, 22), Qt::LocalTime);
    EXPECT_EQ(EXIFReader::parseDate("2024:05:06 14:03:22", std::nullopt), local.toUTC());
    EXPECT_EQ(EXIFReader::parseDate("2024:05:06 14:03:22", ""), local.toUTC());
    EXPECT_EQ(EXIFReader::parseDate("2024-05-06T14:03:22", std::nullopt), local.toUTC());
    EXPECT_EQ(EXIFReader::parseDate("2024:05:06 14:03:22 ", std::nullopt), std::nullopt);
}

TEST(EXIFReaderDate, TheMachinesTimeZoneIsReadAtEachCall)
{
    const QByteArray previous = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Asia/Kolkata");
    ::tzset();
    const auto india = EXIFReader::parseDate("2024:05:06 14:03:22", std::nullopt);
    qputenv("TZ", "America/New_York");
    ::tzset();
    const auto newYork = EXIFReader::parseDate("2024:05:06 14:03:22", std::nullopt);
    if (hadZone)
        qputenv("TZ", previous);
    else
        qunsetenv("TZ");
    ::tzset();
    EXPECT_EQ(india, utc(2024, 5, 6, 8, 33, 22));
    EXPECT_EQ(newYork, utc(2024, 5, 6, 18, 3, 22));
}

// ---------------------------------------------------------------------------
// Parsing the keyed metadata

TEST(EXIFReaderParse, OnlyRawAndProcessedFilesGiveARecord)
{
    const EXIFProperties properties = withGroup(keys::tiffGroup, {{keys::make, "Canon"}});
    struct Case {
        QString extension;
        bool givesRecord;
    };
    const Case cases[] = {
        {"jpg", true},  {"JPG", true},  {"heic", true}, {"tif", true},   {"png", true},   {"cr3", true},
        {"NEF", true},  {"dng", true},  {"mov", false}, {"mp4", false},  {"xmp", false},  {"aae", false},
        {"pp3", false}, {"txt", false}, {"", false},    {".jpg", false}, {"jpg ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension.toStdString());
        EXPECT_EQ(EXIFReader::parseProperties(properties, c.extension).has_value(), c.givesRecord);
    }
    // Even an empty dictionary gives a record, with `unknown` orientation.
    const auto empty = EXIFReader::parseProperties({}, u"jpg");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(sameRecord(empty, EXIFData{.orientation = EXIFOrientation::unknown}));
}

TEST(EXIFReaderParse, ValueConversionsTakeOnlyTheirKinds)
{
    struct Case {
        const char* name;
        QVariant make;          // text rule
        QVariant fNumber;       // real rule
        QVariant focalLength35; // integer rule
        std::optional<QString> expectedMake;
        std::optional<double> expectedFNumber;
        std::optional<qint64> expectedFocalLength35;
    };
    const Case cases[] = {
        {"native kinds", "Canon", 2.8, qint64(50), "Canon", 2.8, 50},
        {"trimmed text, float, unsigned", "  Canon \n\t", QVariant(2.5f), QVariant(50u), "Canon", 2.5, 50},
        {"white space only, integer real, real integer", " \n ", qint64(4), 50.7, std::nullopt, 4.0, 50},
        {"numbers are no text; texts read in full", qint64(42), "2.8", "+50", std::nullopt, 2.8, 50},
        {"negative integer text", "Nikon", "-1.5e1", "-3", "Nikon", -15.0, -3},
        {"surrounding spaces", "Nikon", " 2.8", " 50", "Nikon", std::nullopt, std::nullopt},
        {"trailing spaces", "Nikon", "2.8 ", "50 ", "Nikon", std::nullopt, std::nullopt},
        {"not numbers", QVariantList{"Canon"}, "f/2.8", "50.0", std::nullopt, std::nullopt, std::nullopt},
        {"empty", "", "", "", std::nullopt, std::nullopt, std::nullopt},
        {"sign only", "x", "+", "+", "x", std::nullopt, std::nullopt},
        {"too large", "x", QVariant(), "99999999999999999999", "x", std::nullopt, std::nullopt},
        {"unsigned beyond 64 signed bits", "x", QVariant(), QVariant(qulonglong(1) << 63), "x", std::nullopt,
         std::nullopt},
        {"non-finite real as integer", "x", QVariant(), std::numeric_limits<double>::infinity(), "x", std::nullopt,
         std::nullopt},
        {"full-width digits", "x", QVariant(), QStringLiteral("\uFF15\uFF10"), "x", std::nullopt, std::nullopt},
        {"bytes", QByteArray("Canon"), QByteArray("2.8"), QByteArray("50"), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXIFProperties properties = withGroup(keys::tiffGroup, {{keys::make, c.make}});
        properties = withGroup(keys::exifGroup,
                               {{keys::fNumber, c.fNumber}, {keys::focalLenIn35mmFilm, c.focalLength35}}, properties);
        const EXIFData data = parsed(properties);
        EXPECT_EQ(data.make, c.expectedMake);
        EXPECT_EQ(data.fNumber, c.expectedFNumber);
        EXPECT_EQ(data.focalLengthIn35mm, c.expectedFocalLength35);
    }
}

TEST(EXIFReaderParse, ISOFallsBackFromTheRatingsListToISOSpeedToTheExposureIndex)
{
    struct Case {
        const char* name;
        QVariantMap exif;
        std::optional<qint64> iso;
    };
    const Case cases[] = {
        {"first of the list",
         {{keys::isoSpeedRatings, QVariantList{qint64(200), qint64(400)}}, {keys::isoSpeed, 800}},
         200},
        {"whole reals count as integers", {{keys::isoSpeedRatings, QVariantList{100.0}}}, 100},
        {"empty list",
         {{keys::isoSpeedRatings, QVariantList{}}, {keys::isoSpeed, 800}, {keys::recommendedExposureIndex, 320}},
         800},
        {"empty list, no ISOSpeed",
         {{keys::isoSpeedRatings, QVariantList{}}, {keys::recommendedExposureIndex, 320}},
         320},
        {"unreadable ISOSpeed", {{keys::isoSpeed, "fast"}, {keys::recommendedExposureIndex, "320"}}, 320},
        {"list of texts", {{keys::isoSpeedRatings, QVariantList{"100"}}, {keys::isoSpeed, 640}}, 640},
        {"mixed list", {{keys::isoSpeedRatings, QVariantList{qint64(100), "x"}}}, std::nullopt},
        {"a single number is no list", {{keys::isoSpeedRatings, qint64(200)}}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parsed(withGroup(keys::exifGroup, c.exif)).iso, c.iso);
    }
}

TEST(EXIFReaderParse, GPSReferencesSAndWNegateEitherCoordinate)
{
    struct Case {
        const char* name;
        QVariantMap gps;
        std::optional<double> latitude;
        std::optional<double> longitude;
        std::optional<double> altitude;
    };
    const Case cases[] = {
        {"north and east",
         {{keys::latitude, 48.85}, {keys::latitudeRef, "N"}, {keys::longitude, 2.35}, {keys::longitudeRef, "E"}},
         48.85,
         2.35,
         std::nullopt},
        {"south and west",
         {{keys::latitude, 48.85}, {keys::latitudeRef, "S"}, {keys::longitude, 2.35}, {keys::longitudeRef, "W"}},
         -48.85,
         -2.35,
         std::nullopt},
        {"W on a latitude, S on a longitude",
         {{keys::latitude, 48.85}, {keys::latitudeRef, "W"}, {keys::longitude, 2.35}, {keys::longitudeRef, "S"}},
         -48.85,
         -2.35,
         std::nullopt},
        {"lower case does not negate",
         {{keys::latitude, 48.85}, {keys::latitudeRef, "s"}, {keys::longitude, 2.35}, {keys::longitudeRef, "w"}},
         48.85,
         2.35,
         std::nullopt},
        {"surrounding spaces are ignored",
         {{keys::latitude, 48.85}, {keys::latitudeRef, " S\n"}},
         -48.85,
         std::nullopt,
         std::nullopt},
        {"other texts keep the value",
         {{keys::latitude, 48.85}, {keys::latitudeRef, "South"}},
         48.85,
         std::nullopt,
         std::nullopt},
        {"a reference without a coordinate",
         {{keys::latitudeRef, "S"}, {keys::longitudeRef, "W"}},
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"coordinates as texts",
         {{keys::latitude, "48.85"}, {keys::latitudeRef, "S"}},
         -48.85,
         std::nullopt,
         std::nullopt},
        {"below sea level",
         {{keys::altitude, 12.0}, {keys::altitudeRef, qint64(1)}},
         std::nullopt,
         std::nullopt,
         -12.0},
        {"below sea level as text",
         {{keys::altitude, 12.0}, {keys::altitudeRef, "1"}},
         std::nullopt,
         std::nullopt,
         -12.0},
        {"above sea level", {{keys::altitude, 12.0}, {keys::altitudeRef, qint64(0)}}, std::nullopt, std::nullopt, 12.0},
        {"no altitude reference", {{keys::altitude, 12.0}}, std::nullopt, std::nullopt, 12.0},
        {"another altitude reference",
         {{keys::altitude, 12.0}, {keys::altitudeRef, qint64(2)}},
         std::nullopt,
         std::nullopt,
         12.0},
        {"reference without altitude", {{keys::altitudeRef, qint64(1)}}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EXIFData data = parsed(withGroup(keys::gpsGroup, c.gps));
        EXPECT_EQ(data.gpsLatitude, c.latitude);
        EXPECT_EQ(data.gpsLongitude, c.longitude);
        EXPECT_EQ(data.gpsAltitude, c.altitude);
    }
}

TEST(EXIFReaderParse, TopLevelOrientationWinsWheneverTheKeyIsThere)
{
    const QVariant missing;
    struct Case {
        const char* name;
        QVariant top;
        QVariant tiff;
        EXIFOrientation expected;
    };
    const Case cases[] = {
        {"top", qint64(6), qint64(3), EXIFOrientation::rotate90CW},
        {"top as unsigned", QVariant(8u), missing, EXIFOrientation::rotate90CCW},
        {"top as text", "2", missing, EXIFOrientation::mirrored},
        {"top 0 is unknown, not TIFF", qint64(0), qint64(3), EXIFOrientation::unknown},
        {"top 9 is unknown", qint64(9), qint64(3), EXIFOrientation::unknown},
        {"top beyond 32 bits", qint64(0x100000006), missing, EXIFOrientation::unknown},
        {"top negative", qint64(-6), missing, EXIFOrientation::unknown},
        {"top of another kind", QVariantList{qint64(6)}, qint64(3), EXIFOrientation::unknown},
        {"TIFF when the top key is missing", missing, qint64(3), EXIFOrientation::rotate180},
        {"TIFF 5", missing, qint64(5), EXIFOrientation::mirroredRotate90CCW},
        {"TIFF 7", missing, qint64(7), EXIFOrientation::mirroredRotate90CW},
        {"TIFF 4", missing, qint64(4), EXIFOrientation::mirroredRotate180},
        {"TIFF 1", missing, qint64(1), EXIFOrientation::normal},
        {"neither", missing, missing, EXIFOrientation::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXIFProperties properties;
        if (c.top.isValid())
            properties.insert(keys::orientation, c.top);
        if (c.tiff.isValid())
            properties.insert(keys::tiffGroup, QVariantMap{{keys::orientation, c.tiff}});
        EXPECT_EQ(parsed(properties).orientation, c.expected);
    }
}

TEST(EXIFReaderParse, PreferredSourcesAndTheirFallbacks)
{
    struct Case {
        const char* name;
        EXIFProperties properties;
        std::function<void(const EXIFData&)> check;
    };
    const Case cases[] = {
        {"EXIF lens model before the auxiliary one",
         withGroup(keys::exifAuxGroup, {{keys::lensModel, "Aux lens"}},
                   withGroup(keys::exifGroup, {{keys::lensModel, "EXIF lens"}})),
         [](const EXIFData& d) { EXPECT_EQ(d.lensModel, "EXIF lens"); }},
        {"auxiliary lens model when the EXIF one is blank",
         withGroup(keys::exifAuxGroup, {{keys::lensModel, "Aux lens"}},
                   withGroup(keys::exifGroup, {{keys::lensModel, "  "}})),
         [](const EXIFData& d) { EXPECT_EQ(d.lensModel, "Aux lens"); }},
        {"auxiliary serial number before the body serial number",
         withGroup(keys::exifAuxGroup, {{keys::serialNumber, "AUX1"}},
                   withGroup(keys::exifGroup, {{keys::bodySerialNumber, "BODY1"}})),
         [](const EXIFData& d) { EXPECT_EQ(d.serialNumber, "AUX1"); }},
        {"body serial number when the auxiliary one is unreadable",
         withGroup(keys::exifAuxGroup, {{keys::serialNumber, qint64(1234)}},
                   withGroup(keys::exifGroup, {{keys::bodySerialNumber, "BODY1"}})),
         [](const EXIFData& d) { EXPECT_EQ(d.serialNumber, "BODY1"); }},
        {"top-level pixel size before the EXIF dimensions",
         withGroup(keys::exifGroup, {{keys::pixelXDimension, 4000}, {keys::pixelYDimension, 3000}},
                   {{keys::pixelWidth, qint64(6000)}, {keys::pixelHeight, qint64(4000)}}),
         [](const EXIFData& d) {
             EXPECT_EQ(d.imageWidth, 6000);
             EXPECT_EQ(d.imageHeight, 4000);
         }},
        {"EXIF dimensions when the top level has none",
         withGroup(keys::exifGroup, {{keys::pixelXDimension, 4000}, {keys::pixelYDimension, "3000"}},
                   {{keys::pixelWidth, "wide"}}),
         [](const EXIFData& d) {
             EXPECT_EQ(d.imageWidth, 4000);
             EXPECT_EQ(d.imageHeight, 3000);
         }},
        {"a group of another kind counts as empty",
         {{keys::exifGroup, "not a group"}, {keys::tiffGroup, QVariantList{}}, {keys::gpsGroup, qint64(1)}},
         [](const EXIFData& d) { EXPECT_TRUE(sameRecord(d, EXIFData{.orientation = EXIFOrientation::unknown})); }},
        {"rating, comment, software and capture texts",
         withGroup(
             keys::iptcGroup, {{keys::starRating, qint64(4)}},
             withGroup(keys::exifGroup,
                       {{keys::userComment, " Hello \n"}, {keys::subsecTimeOriginal, "042"}, {keys::lensMake, "Sigma"}},
                       withGroup(keys::tiffGroup, {{keys::software, "Firmware 1.2"}, {keys::model, "R5"}}))),
         [](const EXIFData& d) {
             EXPECT_EQ(d.rating, 4);
             EXPECT_EQ(d.userComment, "Hello");
             EXPECT_EQ(d.subSecTimeOriginal, "042");
             EXPECT_EQ(d.lensMake, "Sigma");
             EXPECT_EQ(d.software, "Firmware 1.2");
             EXPECT_EQ(d.model, "R5");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(parsed(c.properties));
    }
}

TEST(EXIFReaderParse, EnumerationsTakeOnlyTheirTabledValues)
{
    struct Case {
        qint64 value;
        std::optional<EXIFExposureProgram> program;
        std::optional<EXIFMeteringMode> metering;
        std::optional<EXIFFlash> flash;
        std::optional<EXIFWhiteBalance> whiteBalance;
        std::optional<EXIFColorSpace> colorSpace;
    };
    const Case cases[] = {
        {0, EXIFExposureProgram::notDefined, EXIFMeteringMode::unknown, EXIFFlash::noFlash, EXIFWhiteBalance::automatic,
         std::nullopt},
        {1, EXIFExposureProgram::manual, EXIFMeteringMode::average, EXIFFlash::fired, EXIFWhiteBalance::manual,
         EXIFColorSpace::sRGB},
        {2, EXIFExposureProgram::normalProgram, EXIFMeteringMode::centerWeightedAverage, std::nullopt, std::nullopt,
         EXIFColorSpace::adobeRGB},
        {6, EXIFExposureProgram::action, EXIFMeteringMode::partial, std::nullopt, std::nullopt, std::nullopt},
        {7, EXIFExposureProgram::portrait, std::nullopt, EXIFFlash::firedReturnDetected, std::nullopt, std::nullopt},
        {9, EXIFExposureProgram::bulb, std::nullopt, EXIFFlash::onFired, std::nullopt, std::nullopt},
        {10, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {0x19, std::nullopt, std::nullopt, EXIFFlash::autoFired, std::nullopt, std::nullopt},
        {255, std::nullopt, EXIFMeteringMode::other, std::nullopt, std::nullopt, std::nullopt},
        {65535, std::nullopt, std::nullopt, std::nullopt, std::nullopt, EXIFColorSpace::uncalibrated},
        {-1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const EXIFData data = parsed(withGroup(keys::exifGroup, {{keys::exposureProgram, c.value},
                                                                 {keys::meteringMode, c.value},
                                                                 {keys::flash, c.value},
                                                                 {keys::whiteBalance, c.value},
                                                                 {keys::colorSpace, c.value}}));
        EXPECT_EQ(data.exposureProgram, c.program);
        EXPECT_EQ(data.meteringMode, c.metering);
        EXPECT_EQ(data.flash, c.flash);
        EXPECT_EQ(data.whiteBalance, c.whiteBalance);
        EXPECT_EQ(data.colorSpace, c.colorSpace);
    }
}

TEST(EXIFReaderParse, ProfileNameOnlyForProcessedFilesAndNotForSRGB)
{
    struct Case {
        QString profile;
        QString extension;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"Display P3", "jpg", "Display P3"},
        {"sRGB IEC61966-2.1", "jpg", std::nullopt},
        {"sRGB", "heic", std::nullopt},
        {"srgb v4", "jpg", "srgb v4"},
        {" sRGB built-in", "jpg", std::nullopt}, // trimmed before the test
        {"Adobe RGB (1998)", "tif", "Adobe RGB (1998)"},
        {"Display P3", "cr3", std::nullopt},
        {"Display P3", "NEF", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile.toStdString() + " ." + c.extension.toStdString());
        EXPECT_EQ(parsed({{keys::profileName, c.profile}}, c.extension).colorProfileName, c.expected);
    }
}

TEST(EXIFReaderParse, DatesPairWithTheirOwnOffsetsAndRejectedDatesKeepTheOffsetTexts)
{
    const EXIFProperties properties =
        withGroup(keys::tiffGroup, {{keys::dateTime, "2024:06:01 08:00:00"}},
                  withGroup(keys::exifGroup, {{keys::dateTimeOriginal, "2024:05:06 14:03:22"},
                                              {keys::offsetTimeOriginal, "nonsense"},
                                              {keys::dateTimeDigitized, "2024:05:06 14:03:23"},
                                              {keys::offsetTimeDigitized, "-05:30"},
                                              {keys::offsetTime, "+01:00"}}));
    const EXIFData data = parsed(properties);
    EXPECT_EQ(data.dateTimeOriginal, std::nullopt);
    EXPECT_EQ(data.offsetTimeOriginal, "nonsense");
    EXPECT_EQ(data.dateTimeDigitized, utc(2024, 5, 6, 19, 33, 23));
    EXPECT_EQ(data.offsetTimeDigitized, "-05:30");
    EXPECT_EQ(data.dateTimeModified, utc(2024, 6, 1, 7, 0, 0));
}

TEST(EXIFReaderParse, CR3FilesWithoutSoftwareTakeTheCanonFirmwareVersion)
{
    const EXIFProperties canon = {
        {keys::makerCanonGroup, QVariantMap{{keys::firmwareVersion, " Firmware Version 1.6.0 "}}}};
    const EXIFProperties canonWithSoftware = withGroup(keys::tiffGroup, {{keys::software, "Editor 2"}}, canon);
    struct Case {
        const char* name;
        EXIFProperties properties;
        QString extension;
        std::optional<QUrl> url;
        std::optional<QString> software;
    };
    const Case cases[] = {
        {"cr3 with a URL", canon, "cr3", QUrl::fromLocalFile("/nonexistent/IMG_0001.CR3"), "Firmware Version 1.6.0"},
        {"software of the file wins", canonWithSoftware, "cr3", QUrl::fromLocalFile("/nonexistent/IMG_0001.cr3"),
         "Editor 2"},
        {"other RAW formats get no fallback", canon, "nef", QUrl::fromLocalFile("/nonexistent/DSC_0001.NEF"),
         std::nullopt},
        {"the URL's extension decides", canon, "cr3", QUrl::fromLocalFile("/nonexistent/IMG_0001.CR2"), std::nullopt},
        {"not without a URL", canon, "cr3", std::nullopt, std::nullopt},
        {"not for processed files", canon, "jpg", QUrl::fromLocalFile("/nonexistent/IMG_0001.cr3"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = EXIFReader::parseProperties(c.properties, c.extension, c.url);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->software, c.software);
    }
}

// ---------------------------------------------------------------------------
// Reading files (stamped by ExifTool and exiv2, read back by our reader)

TEST(EXIFReaderFile, ReadsEveryFieldOfAStampedJpeg)
{
    // Every field of the shared sample, stamped as a camera writes it.
    const TempFolder folder;
    const QString path = stampedJpeg(folder, "IMG_0001.JPG",
                                     {"-DateTimeOriginal=2024:05:06 14:03:22",
                                      "-OffsetTimeOriginal=+02:00",
                                      "-CreateDate=2024:05:06 14:03:23",
                                      "-OffsetTimeDigitized=-05:30",
                                      "-ModifyDate=2024:06:01 08:00:00",
                                      "-OffsetTime=+00:00",
                                      "-SubSecTimeOriginal=042",
                                      "-Make=FUJIFILM",
                                      "-Model=FUJIFILM X-T5",
                                      "-LensMake=FUJIFILM",
                                      "-LensModel=XF23mmF1.4 R LM WR",
                                      "-FNumber=2.8",
                                      "-ExposureTime=1/250",
                                      "-ISO=400",
                                      "-FocalLength=23.9",
                                      "-FocalLengthIn35mmFormat=35",
                                      "-ExposureCompensation=-0.67",
                                      "-ExposureProgram#=3",
                                      "-MeteringMode#=2",
                                      "-EXIF:Flash#=16",
                                      "-WhiteBalance#=1",
                                      "-ColorSpace#=1",
                                      "-GPSLatitude=48.5",
                                      "-GPSLatitudeRef=S",
                                      "-GPSLongitude=2.25",
                                      "-GPSLongitudeRef=W",
                                      "-GPSAltitude=12.7",
                                      "-GPSAltitudeRef#=1",
                                      "-Orientation#=7",
                                      "-Software=Digital Camera X-T5 Ver2.00",
                                      "-SerialNumber=12345",
                                      "-XMP:Rating=4",
                                      "-UserComment=hello"},
                                     {"set Exif.Photo.ApertureValue Rational 297/100"});

    EXIFData expected = vantrel::test::fullEXIFSample();
    // The size is the JPEG's own; the southern and western position, the flash that did
    // not fire and the manual white balance read their other cases.
    expected.imageWidth = 64;
    expected.imageHeight = 48;
    expected.gpsLatitude = -48.5;
    expected.gpsLongitude = -2.25;
    expected.flash = EXIFFlash::off;
    expected.whiteBalance = EXIFWhiteBalance::manual;

    EXPECT_TRUE(sameRecord(EXIFReader::readEXIF(urlOf(path)), expected));
}

TEST(EXIFReaderFile, StampedTagsFollowTheReadingRules)
{
    struct Case {
        const char* name;
        QStringList exifTool;
        QStringList exiv2;
        std::function<void(const EXIFData&)> check;
    };
    const Case cases[] = {
        {"nothing stamped",
         {},
         {},
         [](const EXIFData& d) {
             EXPECT_TRUE(
                 sameRecord(d, EXIFData{.imageWidth = 64, .imageHeight = 48, .orientation = EXIFOrientation::unknown}));
         }},
        {"rejected offset keeps its text",
         {"-DateTimeOriginal=2024:05:06 14:03:22", "-OffsetTimeOriginal#=garbage"},
         {},
         [](const EXIFData& d) {
             EXPECT_EQ(d.dateTimeOriginal, std::nullopt);
             EXPECT_EQ(d.offsetTimeOriginal, "garbage");
         }},
        {"date without offset is local time",
         {"-DateTimeOriginal=2024:05:06 14:03:22"},
         {},
         [](const EXIFData& d) {
             EXPECT_EQ(d.dateTimeOriginal, QDateTime(QDate(2024, 5, 6), QTime(14, 3, 22), Qt::LocalTime).toUTC());
             EXPECT_EQ(d.offsetTimeOriginal, std::nullopt);
         }},
        {"W negates a latitude, lower-case s does not",
         {"-GPSLatitude=10.5", "-GPSLatitudeRef#=W", "-GPSLongitude=20.25", "-GPSLongitudeRef#=s"},
         {},
         [](const EXIFData& d) {
             EXPECT_EQ(d.gpsLatitude, -10.5);
             EXPECT_EQ(d.gpsLongitude, 20.25);
         }},
        {"above sea level",
         {"-GPSAltitude=12", "-GPSAltitudeRef#=0"},
         {},
         [](const EXIFData& d) { EXPECT_EQ(d.gpsAltitude, 12.0); }},
        {"degrees, minutes and seconds",
         {"-GPSLatitude=48 51 29.52", "-GPSLatitudeRef=N"},
         {},
         [](const EXIFData& d) {
             ASSERT_TRUE(d.gpsLatitude);
             EXPECT_NEAR(*d.gpsLatitude, 48.8582, 1e-9);
         }},
        {"blank make",
         {"-Make=   ", "-Model=R5"},
         {},
         [](const EXIFData& d) {
             EXPECT_EQ(d.make, std::nullopt);
             EXPECT_EQ(d.model, "R5");
         }},
        {"auxiliary lens when the EXIF one is blank",
         {"-LensModel=  ", "-XMP-aux:Lens=EF50mm f/1.8"},
         {},
         [](const EXIFData& d) { EXPECT_EQ(d.lensModel, "EF50mm f/1.8"); }},
        {"auxiliary serial number wins",
         {"-SerialNumber=BODY1", "-XMP-aux:SerialNumber=AUX1"},
         {},
         [](const EXIFData& d) { EXPECT_EQ(d.serialNumber, "AUX1"); }},
        {"Canon maker-note serial number wins",
         {"-Make=Canon", "-SerialNumber=BODY1"},
         {"set Exif.Canon.SerialNumber Long 12345"},
         [](const EXIFData& d) { EXPECT_EQ(d.serialNumber, "12345"); }},
        {"ISOSpeed without ratings", {"-ISOSpeed=400"}, {}, [](const EXIFData& d) { EXPECT_EQ(d.iso, 400); }},
        {"exposure index last",
         {"-RecommendedExposureIndex=320"},
         {},
         [](const EXIFData& d) { EXPECT_EQ(d.iso, 320); }},
        {"EXIF rating", {"-EXIF:Rating=3"}, {}, [](const EXIFData& d) { EXPECT_EQ(d.rating, 3); }},
        {"XMP rating before the EXIF one",
         {"-EXIF:Rating=3", "-XMP:Rating=5"},
         {},
         [](const EXIFData& d) { EXPECT_EQ(d.rating, 5); }},
        {"uncalibrated",
         {"-ColorSpace#=65535"},
         {},
         [](const EXIFData& d) { EXPECT_EQ(d.colorSpace, EXIFColorSpace::uncalibrated); }},
        {"listed flash value",
         {"-EXIF:Flash#=25"},
         {},
         [](const EXIFData& d) { EXPECT_EQ(d.flash, EXIFFlash::autoFired); }},
        {"unlisted flash value", {"-EXIF:Flash#=2"}, {}, [](const EXIFData& d) { EXPECT_EQ(d.flash, std::nullopt); }},
        {"Unicode user comment",
         {"-UserComment=Grüße aus Zürich"},
         {},
         [](const EXIFData& d) { EXPECT_EQ(d.userComment, QStringLiteral("Grüße aus Zürich")); }},
        {"EXIF dimensions never beat the JPEG's own size",
         {"-ExifImageWidth=4000", "-ExifImageHeight=3000"},
         {},
         [](const EXIFData& d) {
             EXPECT_EQ(d.imageWidth, 64);
             EXPECT_EQ(d.imageHeight, 48);
         }},
        {"orientation 8",
         {"-Orientation#=8"},
         {},
         [](const EXIFData& d) { EXPECT_EQ(d.orientation, EXIFOrientation::rotate90CCW); }},
        {"orientation out of range",
         {"-Orientation#=9"},
         {},
         [](const EXIFData& d) { EXPECT_EQ(d.orientation, EXIFOrientation::unknown); }},
    };
    const TempFolder folder;
    std::vector<std::pair<QString, QStringList>> stamps;
    for (const auto& c : cases) {
        const QString path = writeJpeg(folder, QStringLiteral("case%1.jpg").arg(stamps.size()));
        stamps.emplace_back(path, c.exifTool);
    }
    stampManyWithExifTool(folder, stamps);
    std::size_t index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = stamps[index++].first;
        stampWithExiv2(path, c.exiv2);
        const auto data = EXIFReader::readEXIF(urlOf(path));
        ASSERT_TRUE(data);
        c.check(*data);
    }
}

TEST(EXIFReaderFile, EmbeddedColourProfileNamesTheProfileUnlessItIsSRGB)
{
    const TempFolder folder;
    QColorSpace p3(QColorSpace::DisplayP3);
    p3.setDescription("Display P3");
    QColorSpace srgb(QColorSpace::SRgb);
    srgb.setDescription("sRGB IEC61966-2.1");

    const QString p3Path = writeJpeg(folder, "p3.jpg", p3);
    EXPECT_EQ(EXIFReader::readEXIF(urlOf(p3Path)).value_or(EXIFData{}).colorProfileName, "Display P3");
    EXPECT_EQ(EXIFReader::readEXIF(urlOf(writeJpeg(folder, "srgb.jpg", srgb))).value_or(EXIFData{}).colorProfileName,
              std::nullopt);
    // A RAW file never gets a profile name (this one is a JPEG in disguise).
    ASSERT_TRUE(QFile::copy(p3Path, folder.filePath("p3.NEF")));
    const auto raw = EXIFReader::readEXIF(urlOf(folder.filePath("p3.NEF")));
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->colorProfileName, std::nullopt);
}

TEST(EXIFReaderFile, KindsOtherThanRawAndProcessedAreNotOpened)
{
    const TempFolder folder;
    const QString jpeg = stampedJpeg(folder, "photo.jpg", {"-Make=Canon"});
    for (const QString name : {"clip.mov", "photo.xmp", "photo.aae", "notes.txt", "noextension"}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(QFile::copy(jpeg, folder.filePath(name)));
        EXPECT_EQ(EXIFReader::readEXIF(urlOf(folder.filePath(name))), std::nullopt);
    }
}

TEST(EXIFReaderFile, MalformedFilesGiveNothingOrWhatWasReadBeforeTheDamage)
{
    const TempFolder folder;
    const QString jpeg = stampedJpeg(folder, "whole.jpg", {"-Make=Canon", "-Orientation#=3"});
    const QByteArray bytes = readExistingFile(jpeg);
    const qsizetype exifEnd = endOfExifSegment(bytes);

    struct Case {
        QString name;
        QByteArray contents;
        std::optional<EXIFData> expected;
    };
    const EXIFData whole{
        .make = "Canon", .imageWidth = 64, .imageHeight = 48, .orientation = EXIFOrientation::rotate180};
    const EXIFData beforeFrame{.make = "Canon", .orientation = EXIFOrientation::rotate180};
    QByteArray garbage(5000, Qt::Uninitialized);
    for (qsizetype i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 251);
    const Case cases[] = {
        {"cut-in-image-data.jpg", bytes.left(bytes.size() - 40), whole},
        {"cut-after-exif.jpg", bytes.left(exifEnd), beforeFrame},
        {"cut-inside-exif.jpg", bytes.left(40), std::nullopt},
        {"only-start-of-image.jpg", bytes.left(2), std::nullopt},
        {"empty.jpg", QByteArray(), std::nullopt},
        {"garbage.CR2", garbage, std::nullopt},
        {"garbage.jpg", garbage, std::nullopt},
        {"zeros.NEF", QByteArray(4096, '\0'), std::nullopt},
        {"tiff-header-only.tif", QByteArray("II*\0\x08\0\0\0", 8), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = folder.write(c.name, c.contents);
        EXPECT_TRUE(sameRecord(EXIFReader::readEXIF(urlOf(path)), c.expected));
    }

    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.jpg"));
    EXPECT_EQ(EXIFReader::readEXIF(urlOf(folder.filePath("folder.jpg"))), std::nullopt);
    EXPECT_EQ(EXIFReader::readEXIF(urlOf(folder.filePath("missing.jpg"))), std::nullopt);
    EXPECT_EQ(EXIFReader::readEXIF(QUrl("http://127.0.0.1:9/photo.jpg")), std::nullopt);
    EXPECT_EQ(EXIFReader::readEXIF(QUrl()), std::nullopt);
}

TEST(EXIFReaderFile, FillAndStrayBytesBetweenJPEGSegmentsKeepTheFileReadable)
{
    const TempFolder folder;
    const QString path = stampedJpeg(folder, "stamped.jpg", {"-Make=Canon", "-Orientation#=3", "-XMP:Rating=4"});
    const QByteArray bytes = readExistingFile(path);
    // Fill bytes before the first segment's marker; stray zeros and fill
    // bytes after it.
    const qsizetype firstEnd = 4 + qFromBigEndian<quint16>(bytes.constData() + 4);
    const QByteArray padded = bytes.left(2) + QByteArray(4, '\xff') + bytes.mid(2, firstEnd - 2) + QByteArray(3, '\0') +
                              QByteArray(20, '\xff') + bytes.mid(firstEnd);
    const QString paddedPath = folder.write("padded.jpg", padded);

    const std::optional<EXIFData> original = EXIFReader::readEXIF(urlOf(path));
    ASSERT_TRUE(original && original->make == "Canon" && original->imageWidth == 64);
    EXPECT_TRUE(sameRecord(EXIFReader::readEXIF(urlOf(paddedPath)), original));
    const auto withPacket = readEXIFPropertiesWithXMPPacket(paddedPath);
    ASSERT_TRUE(withPacket && withPacket->xmpPacket);
    EXPECT_TRUE(withPacket->xmpPacket->contains("Rating"));
    EXPECT_TRUE(sameRecord(EXIFReader::readEXIFFromHeaderData(padded, "jpg", true), original));
}

TEST(EXIFReaderFile, OrientationAloneWhateverTheExtension)
{
    const TempFolder folder;
    const QString rotated = stampedJpeg(folder, "rotated.jpg", {"-Orientation#=6"});
    EXPECT_EQ(EXIFReader::readOrientation(urlOf(rotated)), EXIFOrientation::rotate90CW);
    EXPECT_EQ(EXIFReader::readOrientation(urlOf(writeJpeg(folder, "plain.jpg"))), EXIFOrientation::unknown);
    ASSERT_TRUE(QFile::copy(rotated, folder.filePath("rotated.mov")));
    EXPECT_EQ(EXIFReader::readOrientation(urlOf(folder.filePath("rotated.mov"))), EXIFOrientation::rotate90CW);
    EXPECT_EQ(EXIFReader::readOrientation(urlOf(folder.write("garbage.heic", QByteArray(300, 'x')))), std::nullopt);
    EXPECT_EQ(EXIFReader::readOrientation(urlOf(folder.filePath("missing.jpg"))), std::nullopt);
}

TEST(EXIFReaderFile, HeaderBytesGiveWhatTheyHold)
{
    const TempFolder folder;
    const QString path = stampedJpeg(folder, "camera.jpg", {"-Make=Canon", "-Model=EOS R5", "-Orientation#=6"},
                                     {"set Exif.Canon.FirmwareVersion Ascii Firmware Version 1.8.1"});
    const QByteArray bytes = readExistingFile(path);
    const qsizetype exifEnd = endOfExifSegment(bytes);

    const auto whole = EXIFReader::readEXIFFromHeaderData(bytes, "jpg", true);
    EXPECT_TRUE(sameRecord(whole, EXIFReader::readEXIF(urlOf(path))));

    const auto header = EXIFReader::readEXIFFromHeaderData(QByteArrayView(bytes).first(exifEnd), "JPG", false);
    ASSERT_TRUE(header);
    EXPECT_TRUE(
        sameRecord(header, EXIFData{.make = "Canon", .model = "EOS R5", .orientation = EXIFOrientation::rotate90CW}));

    EXPECT_EQ(EXIFReader::readEXIFFromHeaderData(QByteArrayView(bytes).first(40), "jpg", false), std::nullopt);
    EXPECT_EQ(EXIFReader::readEXIFFromHeaderData({}, "jpg", true), std::nullopt);
    EXPECT_EQ(EXIFReader::readEXIFFromHeaderData(bytes, "mov", true), std::nullopt);

    // Only the extension of the header's file takes part in the RAW steps:
    // the CR3 fallback applies, other RAW formats get none.
    const auto cr3 = EXIFReader::readEXIFFromHeaderData(bytes, "CR3", true);
    ASSERT_TRUE(cr3);
    EXPECT_EQ(cr3->software, "Firmware Version 1.8.1");
    EXPECT_EQ(cr3->imageWidth, 64);
    EXPECT_EQ(cr3->colorProfileName, std::nullopt);
    const auto nef = EXIFReader::readEXIFFromHeaderData(bytes, "nef", true);
    ASSERT_TRUE(nef);
    EXPECT_EQ(nef->software, std::nullopt);
}

// ExifTool adds the EXIF and XMP items of a HEIF file that had none at an
// extent offset after a zero base offset, a layout exiv2 misreads.
TEST(EXIFReaderFile, HEIFItemsThatExifToolAddedAreRead)
{
    if (!vantrel::test::heifEncoderInstalled())
        GTEST_SKIP() << "heif-enc (libheif-examples) is not installed";
    const TempFolder folder;
    const QString heic = folder.filePath("IMG_0001.HEIC");
    ASSERT_NO_FATAL_FAILURE(vantrel::test::makeHEIC(heic, 128, 96));
    stampOneWithExifTool(heic, {"-Make=Apple", "-Model=iPhone 13 Pro", "-DateTimeOriginal=2024:05:06 14:03:22",
                                "-OffsetTimeOriginal=+02:00", "-GPSLatitude=48.5", "-GPSLatitudeRef=N",
                                "-Orientation#=6", "-XMP:Rating=4"});

    const EXIFData expected{.dateTimeOriginal = utc(2024, 5, 6, 12, 3, 22),
                            .offsetTimeOriginal = "+02:00",
                            .make = "Apple",
                            .model = "iPhone 13 Pro",
                            .colorSpace = EXIFColorSpace::uncalibrated,
                            .gpsLatitude = 48.5,
                            .imageWidth = 128,
                            .imageHeight = 96,
                            .orientation = EXIFOrientation::rotate90CW,
                            .rating = 4};
    EXPECT_TRUE(sameRecord(EXIFReader::readEXIF(urlOf(heic)), expected));
    EXPECT_TRUE(sameRecord(EXIFReader::readEXIFFromHeaderData(readExistingFile(heic), "heic", true), expected));
    EXPECT_EQ(EXIFReader::readOrientation(urlOf(heic)), EXIFOrientation::rotate90CW);

    const auto withPacket = readEXIFPropertiesWithXMPPacket(heic);
    ASSERT_TRUE(withPacket);
    ASSERT_TRUE(withPacket->xmpPacket);
    EXPECT_TRUE(withPacket->xmpPacket->contains("Rating")) << withPacket->xmpPacket->toStdString();
    const auto packet = readXMPPacketWithImageIO(urlOf(heic));
    ASSERT_TRUE(packet);
    EXPECT_TRUE(packet->contains("Rating"));
}

// ---------------------------------------------------------------------------
// RAW enrichment through LibRaw

TEST(EXIFReaderRaw, LibRawSizeShutterAndColourSpaceOverlayTheFile)
{
    const TempFolder folder;
    const QString dng = writeFakeDng(folder, "fake.dng");

    const auto facts = readRawImageFacts(dng);
    ASSERT_TRUE(facts) << "LibRaw did not open the generated DNG";
    EXPECT_EQ(*facts, (RawImageFacts{60, 44, double(1.0f / 125.0f), EXIFColorSpace::adobeRGB}));

    // Read as a RAW file: LibRaw's active-area size replaces the stored one,
    // its shutter time fills the missing exposure time and Adobe RGB replaces
    // the declared "uncalibrated".
    const auto raw = EXIFReader::readEXIF(urlOf(dng));
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->make, "Canon");
    EXPECT_EQ(raw->model, "Test Body");
    EXPECT_EQ(raw->imageWidth, 60);
    EXPECT_EQ(raw->imageHeight, 44);
    EXPECT_EQ(raw->exposureTime, double(1.0f / 125.0f));
    EXPECT_EQ(raw->colorSpace, EXIFColorSpace::adobeRGB);

    // The same file read as a processed TIFF gets no LibRaw step.
    ASSERT_TRUE(QFile::copy(dng, folder.filePath("fake.tif")));
    const auto processed = EXIFReader::readEXIF(urlOf(folder.filePath("fake.tif")));
    ASSERT_TRUE(processed);
    EXPECT_EQ(processed->imageWidth, 64);
    EXPECT_EQ(processed->imageHeight, 48);
    EXPECT_EQ(processed->exposureTime, std::nullopt);
    EXPECT_EQ(processed->colorSpace, EXIFColorSpace::uncalibrated);

    // parseProperties enriches only with a file URL.
    const EXIFProperties properties{{keys::pixelWidth, qint64(160)}, {keys::pixelHeight, qint64(120)}};
    EXPECT_EQ(EXIFReader::parseProperties(properties, u"dng", urlOf(dng))->imageWidth, 60);
    EXPECT_EQ(EXIFReader::parseProperties(properties, u"dng")->imageWidth, 160);
}

TEST(EXIFReaderRaw, FilesLibRawCannotOpenKeepWhatTheMetadataSaid)
{
    const TempFolder folder;
    QByteArray garbage(5000, Qt::Uninitialized);
    for (qsizetype i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 31 + 7) % 256);
    EXPECT_EQ(readRawImageFacts(folder.write("garbage.CR2", garbage)), std::nullopt);
    EXPECT_EQ(readRawImageFacts(folder.write("empty.NEF", {})), std::nullopt);
    EXPECT_EQ(readRawImageFacts(folder.filePath("missing.ARW")), std::nullopt);
    EXPECT_EQ(readRawImageFacts(folder.path()), std::nullopt);
    EXPECT_EQ(readRawImageFacts(QString()), std::nullopt);

    // A JPEG named like a RAW file: exiv2 reads it, LibRaw refuses it, and
    // the record stays as the metadata gave it.
    const QString jpeg =
        stampedJpeg(folder, "disguised.jpg", {"-Make=Nikon", "-ExposureTime=1/60", "-ColorSpace#=65535"});
    ASSERT_TRUE(QFile::copy(jpeg, folder.filePath("disguised.NEF")));
    EXPECT_EQ(readRawImageFacts(folder.filePath("disguised.NEF")), std::nullopt);
    const auto data = EXIFReader::readEXIF(urlOf(folder.filePath("disguised.NEF")));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->make, "Nikon");
    EXPECT_EQ(data->imageWidth, 64);
    EXPECT_EQ(data->exposureTime, 1.0 / 60.0);
    EXPECT_EQ(data->colorSpace, EXIFColorSpace::uncalibrated);
}

TEST(EXIFReaderRaw, FactsReplaceOnlyWhatTheRulesAllow)
{
    using CS = EXIFColorSpace;
    struct Case {
        const char* name;
        RawImageFacts facts;
        std::optional<CS> fileSpace;
        std::optional<qint64> width;
        std::optional<double> exposure;
        std::optional<CS> space;
    };
    const Case cases[] = {
        {"all replaced", {6000, 4000, 0.01, CS::adobeRGB}, CS::uncalibrated, 6000, 0.01, CS::adobeRGB},
        {"absent space filled", {6000, 4000, 0.01, CS::sRGB}, std::nullopt, 6000, 0.01, CS::sRGB},
        {"declared sRGB kept", {6000, 4000, 0.01, CS::adobeRGB}, CS::sRGB, 6000, 0.01, CS::sRGB},
        {"declared Adobe RGB kept", {6000, 4000, 0.01, CS::sRGB}, CS::adobeRGB, 6000, 0.01, CS::adobeRGB},
        {"no LibRaw space", {6000, 4000, 0.01, std::nullopt}, CS::uncalibrated, 6000, 0.01, CS::uncalibrated},
        {"zero shutter keeps the exposure", {6000, 4000, 0, CS::sRGB}, std::nullopt, 6000, 0.5, CS::sRGB},
        {"negative shutter keeps the exposure", {6000, 4000, -1, std::nullopt}, std::nullopt, 6000, 0.5, std::nullopt},
        {"zero width takes nothing", {0, 4000, 0.01, CS::sRGB}, std::nullopt, 160, 0.5, std::nullopt},
        {"zero height takes nothing", {6000, 0, 0.01, CS::sRGB}, CS::uncalibrated, 160, 0.5, CS::uncalibrated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXIFData data{.exposureTime = 0.5, .colorSpace = c.fileSpace, .imageWidth = 160, .imageHeight = 120};
        c.facts.applyTo(data);
        EXPECT_EQ(data.imageWidth, c.width);
        EXPECT_EQ(data.exposureTime, c.exposure);
        EXPECT_EQ(data.colorSpace, c.space);
    }
}

// ---------------------------------------------------------------------------
// Colour profile descriptions

TEST(ICCProfileDescription, ReadsBothDescriptionFormsAndSurvivesDamage)
{
    QColorSpace p3(QColorSpace::DisplayP3);
    p3.setDescription("Display P3");
    const QByteArray localized = p3.iccProfile();
    EXPECT_EQ(iccProfileDescription(localized), "Display P3");

    // A version 2 profile: a display profile's header and one 'desc' tag of
    // the text description type.
    auto put32 = [](QByteArray& bytes, qsizetype at, quint32 value) { qToBigEndian(value, bytes.data() + at); };
    auto append32 = [](QByteArray& bytes, quint32 value) {
        char b[4];
        qToBigEndian(value, b);
        bytes.append(b, 4);
    };
    QByteArray v2(128, '\0');
    put32(v2, 8, 0x02100000);
    v2.replace(12, 4, "mntr");
    v2.replace(16, 4, "RGB ");
    v2.replace(20, 4, "XYZ ");
    v2.replace(36, 4, "acsp");
    const QByteArray text("sRGB IEC61966-2.1", 18); // with its NUL
    append32(v2, 1);
    v2.append("desc");
    append32(v2, 144);
    append32(v2, quint32(12 + text.size()));
    v2.append("desc");
    append32(v2, 0);
    append32(v2, quint32(text.size()));
    v2.append(text);
    put32(v2, 0, quint32(v2.size()));
    EXPECT_EQ(iccProfileDescription(v2), "sRGB IEC61966-2.1");

    for (const QByteArray& profile : {localized, v2}) {
        for (qsizetype length = 0; length < profile.size(); ++length)
            EXPECT_EQ(iccProfileDescription(QByteArrayView(profile).first(length)), std::nullopt) << length;
    }
    EXPECT_EQ(iccProfileDescription(QByteArray(132, '\xFF')), std::nullopt);
}

// ---------------------------------------------------------------------------
// Threads

namespace {

// How `read` ended on a thread of its own: "nothing", "value" or the message
// of the error it threw; "unfinished" (a failure) when it did not end
// within `limit`, and it is left running.
std::string outcomeOfReadWithin(std::chrono::seconds limit, std::function<bool()> read)
{
    auto promise = std::make_shared<std::promise<std::string>>();
    std::future<std::string> future = promise->get_future();
    std::thread([promise, read = std::move(read)] {
        try {
            promise->set_value(read() ? "value" : "nothing");
        } catch (const UnreadableMetadataError& error) {
            promise->set_value(error.message().toStdString());
        }
    }).detach();
    if (future.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "the read did not end within " << limit.count() << " s";
        return "unfinished";
    }
    return future.get();
}

} // namespace

// A JPEG start marker followed by zeros: exiv2 would search the whole file
// for the next marker byte by byte while holding the process-wide lock.
// The file is refused after a bounded read, before the lock is taken, so
// the reads of other files go on while one holds the lock.
TEST(EXIFReaderThreads, AJPEGWhoseNextMarkerNeverComesIsRefusedAtOnceWithoutTheLock)
{
    using namespace std::chrono_literals;
    const TempFolder folder;
    const QString good = stampedJpeg(folder, "good.jpg", {"-Make=Canon"});
    struct Case {
        const char* name;
        std::function<bool()> read;
        std::string outcome;
    };
    std::vector<Case> cases;
    for (const char* name : {"zeros.jpg", "zeros.NEF"}) {
        const QString path = folder.write(name, QByteArray("\xff\xd8", 2));
        ASSERT_TRUE(QFile(path).resize(qint64(1) << 30)); // sparse: no disk used
        const std::string refused =
            "The metadata of \u201c" + std::string(name) + "\u201d cannot be read: its structure is broken.";
        cases.push_back({name, [path] { return readEXIFPropertiesWithXMPPacket(path).has_value(); }, refused});
        cases.push_back({name, [path] { return readEXIFProperties(path).has_value(); }, refused});
        cases.push_back({name, [path] { return EXIFReader::readEXIF(urlOf(path)).has_value(); }, "nothing"});
        cases.push_back({name, [path] { return EXIFReader::readOrientation(urlOf(path)).has_value(); }, "nothing"});
    }
    const QByteArray zeros = QByteArray("\xff\xd8", 2) + QByteArray(16 << 20, '\0');
    cases.push_back({"zeros in memory", [&] { return readEXIFPropertiesFromBytes(zeros).has_value(); }, "nothing"});

    // Another reader holds the lock meanwhile.
    withExiv2([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string outcome = outcomeOfReadWithin(5s, c.read);
            EXPECT_EQ(outcome, c.outcome);
            if (outcome == "unfinished")
                break; // waiting on the lock: the others would wait as well
        }
    });
    EXPECT_EQ(outcomeOfReadWithin(5s, [&] { return EXIFReader::readEXIF(urlOf(good)).has_value(); }), "value");
}

TEST(EXIFReaderThreads, ConcurrentReadsGiveTheSameRecords)
{
    const TempFolder folder;
    const QStringList paths{
        stampedJpeg(folder, "a.jpg", {"-Make=Canon", "-DateTimeOriginal=2024:05:06 14:03:22", "-XMP:Rating=2"}),
        stampedJpeg(folder, "b.jpg", {"-Make=Nikon", "-GPSLatitude=10.5", "-GPSLatitudeRef=S"}),
        writeFakeDng(folder, "c.dng"),
    };
    std::vector<std::optional<EXIFData>> expected;
    for (const QString& path : paths)
        expected.push_back(EXIFReader::readEXIF(urlOf(path)));

    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 15; ++round) {
                const int i = (t + round) % int(paths.size());
                if (EXIFReader::readEXIF(urlOf(paths[i])) != expected[std::size_t(i)])
                    ++mismatches;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(expected[0] && expected[0]->make == "Canon");
    EXPECT_TRUE(expected[2] && expected[2]->imageWidth == 60);
}
