#include "Kestrum/xmp/EXIFXMPOverrides.h"

#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/metadata/EXIFPatch.h"
#include "Kestrum/metadata/XMPGPSCoordinate.h"
#include "Kestrum/xmp/XMPMeta.h"
#include "Kestrum/xmp/XMPMetaWriteError.h"

#include "tests/Kestrum/bridges/MetadataPeers.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrum;
using namespace vantrel::test;

namespace {

const QDateTime capture(QDate(2024, 5, 1), QTime(8, 0, 5, 250), QTimeZone::utc());

// What the image file's own EXIF says: a date with its offset and a position.
EXIFData fileEXIF()
{
    EXIFData exif;
    exif.dateTimeOriginal = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), QTimeZone::utc());
    exif.offsetTimeOriginal = QStringLiteral("+02:00");
    exif.gpsLatitude = 10.5;
    exif.gpsLongitude = 20.25;
    exif.gpsAltitude = 30;
    exif.make = QStringLiteral("Camera Maker");
    return exif;
}

EXIFPatch datePatch(EXIFPatchValue<QDateTime> date)
{
    EXIFPatch patch;
    patch.dateTimeOriginal = std::move(date);
    return patch;
}

EXIFPatch gpsPatch(EXIFPatchValue<EXIFGPS> gps)
{
    EXIFPatch patch;
    patch.gps = std::move(gps);
    return patch;
}

std::shared_ptr<XMPMeta> readSidecar(const QString& path)
{
    auto meta = XMPMeta::initWithFilePath(path);
    EXPECT_TRUE(meta) << path.toStdString();
    return meta;
}

EXIFData overridden(const XMPMeta& xmp, const EXIFData& exif = fileEXIF())
{
    const std::optional<EXIFData> result = applyingXMPOverrides(exif, xmp);
    EXPECT_TRUE(result);
    return result.value_or(exif);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

// --- Recording ----------------------------------------------------------------

TEST(EXIFXMPOverridesTests, RecordedDateReadsBackInUTCThroughBothReaders)
{
    if (!peerInstalled("exiftool"))
        GTEST_SKIP() << "exiftool is not installed";
    const TempFolder folder;
    const QString sidecar = folder.filePath("IMG_0001.xmp");

    writeEXIFPatchToXMP(datePatch(EXIFPatchValue<QDateTime>::set(capture.toOffsetFromUtc(5 * 3600))),
                        QUrl::fromLocalFile(sidecar));

    const QJsonObject peer = exifToolXMP(sidecar);
    for (const char* tag : {"XMP-exif:DateTimeOriginal", "XMP-xmp:CreateDate", "XMP-xmp:ModifyDate"}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(peer.value(tag).toString(), QString("2024:05:01 08:00:05.25Z"));
    }

    const auto meta = readSidecar(sidecar);
    ASSERT_TRUE(meta);
    const EXIFData exif = overridden(*meta);
    EXPECT_EQ(exif.dateTimeOriginal, capture);
    EXPECT_EQ(exif.offsetTimeOriginal, QString("+00:00")); // whatever offset the photo had
    EXPECT_EQ(exif.gpsLatitude, 10.5);                      // nothing recorded about GPS
    EXPECT_EQ(exif.make, QString("Camera Maker"));
}

TEST(EXIFXMPOverridesTests, RemovalMarkersHideTheFilesDateAndPosition)
{
    if (!peerInstalled("exiftool"))
        GTEST_SKIP() << "exiftool is not installed";
    const TempFolder folder;
    const QString sidecar = folder.filePath("IMG_0002.xmp");
    const QUrl url = QUrl::fromLocalFile(sidecar);
    writeEXIFPatchToXMP(datePatch(EXIFPatchValue<QDateTime>::set(capture)), url);
    writeEXIFPatchToXMP(gpsPatch(EXIFPatchValue<EXIFGPS>::set({48.8584, 2.294, 35})), url);

    EXIFPatch removal;
    removal.dateTimeOriginal = EXIFPatchValue<QDateTime>::remove();
    removal.gps = EXIFPatchValue<EXIFGPS>::remove();
    writeEXIFPatchToXMP(removal, url);

    const QJsonObject peer = exifToolXMP(sidecar);
    EXPECT_EQ(peer.value("XMP-vantrel:EXIFDateTimeOriginalRemoved").toVariant().toString().toLower(), "true");
    EXPECT_EQ(peer.value("XMP-vantrel:EXIFGPSRemoved").toVariant().toString().toLower(), "true");
    for (const char* tag : {"XMP-exif:DateTimeOriginal", "XMP-xmp:CreateDate", "XMP-xmp:ModifyDate",
                            "XMP-exif:GPSLatitude", "XMP-exif:GPSLongitude", "XMP-exif:GPSAltitude",
                            "XMP-exif:GPSAltitudeRef"}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(peer.contains(tag));
    }

    auto meta = readSidecar(sidecar);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->boolProperty(XMPNamespace::vantrel, EXIFXMPMarker::dateTimeOriginalRemoved), true);
    EXPECT_EQ(meta->boolProperty(XMPNamespace::vantrel, EXIFXMPMarker::gpsRemoved), true);
    EXIFData expected = fileEXIF();
    expected.dateTimeOriginal.reset();
    expected.offsetTimeOriginal.reset();
    expected.gpsLatitude.reset();
    expected.gpsLongitude.reset();
    expected.gpsAltitude.reset();
    EXPECT_EQ(overridden(*meta), expected);

    // Setting the values again lifts the markers.
    EXIFPatch restore;
    restore.dateTimeOriginal = EXIFPatchValue<QDateTime>::set(capture);
    restore.gps = EXIFPatchValue<EXIFGPS>::set({1, 2, std::nullopt});
    writeEXIFPatchToXMP(restore, url);
    meta = readSidecar(sidecar);
    ASSERT_TRUE(meta);
    EXPECT_FALSE(meta->boolProperty(XMPNamespace::vantrel, EXIFXMPMarker::dateTimeOriginalRemoved));
    EXPECT_FALSE(meta->boolProperty(XMPNamespace::vantrel, EXIFXMPMarker::gpsRemoved));
    const EXIFData restored = overridden(*meta);
    EXPECT_EQ(restored.dateTimeOriginal, capture);
    EXPECT_EQ(restored.gpsLatitude, 1);
    EXPECT_EQ(restored.gpsLongitude, 2);
    EXPECT_EQ(restored.gpsAltitude, 30); // the file's own: none recorded since the removal
}

TEST(EXIFXMPOverridesTests, RecordedPositionUsesTheCoordinateFormAndAltitudeReference)
{
    if (!peerInstalled("exiftool"))
        GTEST_SKIP() << "exiftool is not installed";
    const TempFolder folder;
    const QString sidecar = folder.filePath("IMG_0003.xmp");
    writeEXIFPatchToXMP(gpsPatch(EXIFPatchValue<EXIFGPS>::set({48.8584, -2.294, -12.5})),
                        QUrl::fromLocalFile(sidecar));

    const auto meta = readSidecar(sidecar);
    ASSERT_TRUE(meta);
    const QString latitude = meta->stringProperty(XMPNamespace::exif, "GPSLatitude").value_or("");
    const QString longitude = meta->stringProperty(XMPNamespace::exif, "GPSLongitude").value_or("");
    EXPECT_TRUE(QRegularExpression("^48,51\\.50(4|399\\d+|400\\d+)N$").match(latitude).hasMatch())
        << latitude.toStdString();
    EXPECT_TRUE(QRegularExpression("^2,17\\.6(4|39\\d+|40\\d+)W$").match(longitude).hasMatch())
        << longitude.toStdString();
    EXPECT_EQ(meta->doubleProperty(XMPNamespace::exif, "GPSAltitude"), 12.5);
    EXPECT_EQ(meta->intProperty(XMPNamespace::exif, "GPSAltitudeRef"), 1);

    const QJsonObject peer = exifToolXMP(sidecar);
    EXPECT_NEAR(peer.value("XMP-exif:GPSLatitude").toDouble(), 48.8584, 1e-9);
    EXPECT_NEAR(peer.value("XMP-exif:GPSLongitude").toDouble(), -2.294, 1e-9);
    EXPECT_DOUBLE_EQ(peer.value("XMP-exif:GPSAltitude").toDouble(), 12.5);
    EXPECT_EQ(peer.value("XMP-exif:GPSAltitudeRef").toInt(-1), 1);

    const EXIFData exif = overridden(*meta);
    EXPECT_DOUBLE_EQ(*exif.gpsLatitude, 48.8584);
    EXPECT_DOUBLE_EQ(*exif.gpsLongitude, -2.294);
    EXPECT_EQ(exif.gpsAltitude, -12.5);
}

TEST(EXIFXMPOverridesTests, PositionWithoutAltitudeKeepsTheRecordedAltitude)
{
    auto meta = XMPMeta::init();
    ASSERT_TRUE(meta);
    recordEXIFPatchInXMP(gpsPatch(EXIFPatchValue<EXIFGPS>::set({1, 2, 100})), *meta);
    recordEXIFPatchInXMP(gpsPatch(EXIFPatchValue<EXIFGPS>::set({3, 4, std::nullopt})), *meta);
    const EXIFData exif = overridden(*meta);
    EXPECT_EQ(exif.gpsLatitude, 3);
    EXPECT_EQ(exif.gpsLongitude, 4);
    EXPECT_EQ(exif.gpsAltitude, 100);
    EXPECT_EQ(meta->intProperty(XMPNamespace::exif, "GPSAltitudeRef"), 0);
}

TEST(EXIFXMPOverridesTests, OnlyTheDateAndPositionAreRecorded)
{
    auto meta = XMPMeta::init();
    ASSERT_TRUE(meta);
    EXIFPatch patch;
    patch.orientation = EXIFPatchValue<EXIFOrientation>::set(EXIFOrientation::rotate90CW);
    patch.userComment = EXIFPatchValue<QString>::set("comment");
    patch.camera.make = EXIFPatchValue<QString>::set("Maker");
    recordEXIFPatchInXMP(patch, *meta);
    EXPECT_FALSE(applyingXMPOverrides(fileEXIF(), *meta));
    const QString packet = meta->serialize().value_or("");
    EXPECT_FALSE(packet.contains("comment"));
    EXPECT_FALSE(packet.contains("Maker"));
    EXPECT_FALSE(packet.contains("Orientation"));
}

TEST(EXIFXMPOverridesTests, PositionWithANonFiniteValueIsNotRecorded)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const EXIFGPS& position : {EXIFGPS{nan, 2, 3}, EXIFGPS{1, infinity, 3}, EXIFGPS{1, 2, nan}}) {
        auto meta = XMPMeta::init();
        ASSERT_TRUE(meta);
        recordEXIFPatchInXMP(gpsPatch(EXIFPatchValue<EXIFGPS>::set({5, 6, 7})), *meta);
        recordEXIFPatchInXMP(gpsPatch(EXIFPatchValue<EXIFGPS>::set(position)), *meta);
        const EXIFData exif = overridden(*meta);
        EXPECT_EQ(exif.gpsLatitude, 5);
        EXPECT_EQ(exif.gpsLongitude, 6);
        EXPECT_EQ(exif.gpsAltitude, 7);
    }
}

TEST(EXIFXMPOverridesTests, EmbeddedXMPOfAnImageIsUpdatedInPlace)
{
    if (!peerInstalled("exiftool"))
        GTEST_SKIP() << "exiftool is not installed";
    const TempFolder folder;
    const QString jpeg = folder.filePath("photo.jpg");
    makeJPEG(jpeg);
    ASSERT_EQ(runPeer("exiftool", {"-q", "-overwrite_original", "-XMP-dc:Title=Harbour", jpeg}).exitCode, 0);

    writeEXIFPatchToXMP(gpsPatch(EXIFPatchValue<EXIFGPS>::remove()), QUrl::fromLocalFile(jpeg));

    const QJsonObject peer = exifToolXMP(jpeg);
    EXPECT_EQ(peer.value("XMP-vantrel:EXIFGPSRemoved").toVariant().toString().toLower(), "true");
    EXPECT_EQ(peer.value("XMP-dc:Title").toString(), QString("Harbour"));
}

TEST(EXIFXMPOverridesTests, AnExistingFileWithoutReadableXMPIsNotOverwritten)
{
    const TempFolder folder;
    struct Case {
        const char* name;
        QByteArray contents;
    };
    const Case cases[] = {
        {"broken.xmp", "this is not an XMP packet"},
        {"empty.xmp", ""},
        {"plain.txt", "no metadata here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.write(c.name, c.contents);
        try {
            writeEXIFPatchToXMP(gpsPatch(EXIFPatchValue<EXIFGPS>::remove()), QUrl::fromLocalFile(path));
            ADD_FAILURE() << "no error thrown";
        } catch (const XMPMetaWriteError& error) {
            EXPECT_EQ(error.kind, XMPMetaWriteError::Kind::failed);
        }
        EXPECT_EQ(fileBytes(path), c.contents);
    }
}

TEST(EXIFXMPOverridesTests, ASidecarInAMissingFolderReportsTheWriteError)
{
    const TempFolder folder;
    const QString path = folder.filePath("missing/IMG_0004.xmp");
    EXPECT_THROW(writeEXIFPatchToXMP(datePatch(EXIFPatchValue<QDateTime>::set(capture)), QUrl::fromLocalFile(path)),
                 XMPMetaWriteError);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(EXIFXMPOverridesTests, CoordinateTextsRoundTrip)
{
    struct Case {
        double degrees;
        XMPGPSAxis axis;
        const char* text;
    };
    const Case cases[] = {
        {0, XMPGPSAxis::latitude, "0,0N"},
        {-0.0, XMPGPSAxis::longitude, "0,0E"},
        {-0.5, XMPGPSAxis::longitude, "0,30W"},
        {90, XMPGPSAxis::latitude, "90,0N"},
        {-180, XMPGPSAxis::longitude, "180,0W"},
        {-33.87, XMPGPSAxis::latitude, nullptr},
        {151.2093, XMPGPSAxis::longitude, nullptr},
        {1e-9, XMPGPSAxis::latitude, nullptr}, // minutes stay in plain decimal form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const std::optional<QString> text = xmpGPSCoordinateText(c.degrees, c.axis);
        ASSERT_TRUE(text);
        if (c.text) {
            EXPECT_EQ(*text, QString(c.text));
        }
        EXPECT_FALSE(text->contains(u'e')) << text->toStdString();
        const std::optional<double> parsed = parseXMPGPSCoordinate(*text);
        ASSERT_TRUE(parsed);
        EXPECT_NEAR(*parsed, c.degrees, 1e-12);
    }
    EXPECT_FALSE(xmpGPSCoordinateText(std::numeric_limits<double>::quiet_NaN(), XMPGPSAxis::latitude));
}

// --- Reading overrides -----------------------------------------------------------

TEST(EXIFXMPOverridesTests, CapturedDateTextsGiveTheirOffsets)
{
    struct Case {
        const char* text;
        std::optional<QDateTime> date;
        std::optional<QString> offset;
    };
    const Case cases[] = {
        {"2024-05-01T10:00:00+05:30", QDateTime(QDate(2024, 5, 1), QTime(4, 30), QTimeZone::utc()), "+05:30"},
        {"2024-05-01T10:00:00-03:00", QDateTime(QDate(2024, 5, 1), QTime(13, 0), QTimeZone::utc()), "-03:00"},
        {"2024-05-01T10:00:00Z", QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc()), "+00:00"},
        {"2024-05-01T10:00:00", QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::LocalTime).toUTC(), std::nullopt},
        {"2024-05-01", std::nullopt, std::nullopt}, // a date without a time is no capture time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto meta = XMPMeta::init();
        ASSERT_TRUE(meta);
        ASSERT_TRUE(meta->setStringProperty(c.text, XMPNamespace::exif, "DateTimeOriginal"));
        const EXIFData exif = overridden(*meta);
        EXPECT_EQ(exif.dateTimeOriginal, c.date);
        EXPECT_EQ(exif.offsetTimeOriginal, c.offset);
    }
}

TEST(EXIFXMPOverridesTests, CoordinateTextsOverrideOrClearThePosition)
{
    struct Case {
        const char* name;
        std::optional<QString> latitude;
        std::optional<QString> longitude;
        std::optional<double> expectedLatitude;
        std::optional<double> expectedLongitude;
        std::optional<double> expectedAltitude;
    };
    const Case cases[] = {
        {"north east", "48,51.504N", "2,17.64E", 48.8584, 2.294, 30},
        {"south west", "33,52.2S", "151,12.6W", -33.87, -151.21, 30},
        {"empty pieces dropped", ",48,,51.504,N", "2,17.64E", 48.8584, 2.294, 30},
        {"only a latitude", "48,51.504N", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"only a longitude", std::nullopt, "2,17.64E", std::nullopt, std::nullopt, std::nullopt},
        {"degrees minutes seconds", "48,51,30N", "2,17.64E", std::nullopt, std::nullopt, std::nullopt},
        {"lower-case reference", "48,51.504n", "2,17.64E", std::nullopt, std::nullopt, std::nullopt},
        {"no reference", "48,51.504", "2,17.64E", std::nullopt, std::nullopt, std::nullopt},
        {"not a number", "48,abcN", "2,17.64E", std::nullopt, std::nullopt, std::nullopt},
        {"decimal degrees only", "48.8584N", "2,17.64E", std::nullopt, std::nullopt, std::nullopt},
        {"not finite", "inf,0N", "2,17.64E", std::nullopt, std::nullopt, std::nullopt},
        {"neither present", std::nullopt, std::nullopt, 10.5, 20.25, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto meta = XMPMeta::init();
        ASSERT_TRUE(meta);
        if (c.latitude) {
            ASSERT_TRUE(meta->setStringProperty(*c.latitude, XMPNamespace::exif, "GPSLatitude"));
        }
        if (c.longitude) {
            ASSERT_TRUE(meta->setStringProperty(*c.longitude, XMPNamespace::exif, "GPSLongitude"));
        }
        const std::optional<EXIFData> result = applyingXMPOverrides(fileEXIF(), *meta);
        if (!c.latitude && !c.longitude) {
            EXPECT_FALSE(result);
            continue;
        }
        ASSERT_TRUE(result);
        ASSERT_EQ(result->gpsLatitude.has_value(), c.expectedLatitude.has_value());
        ASSERT_EQ(result->gpsLongitude.has_value(), c.expectedLongitude.has_value());
        if (c.expectedLatitude) {
            EXPECT_DOUBLE_EQ(*result->gpsLatitude, *c.expectedLatitude);
            EXPECT_DOUBLE_EQ(*result->gpsLongitude, *c.expectedLongitude);
        }
        EXPECT_EQ(result->gpsAltitude, c.expectedAltitude);
        EXPECT_EQ(result->dateTimeOriginal, fileEXIF().dateTimeOriginal);
    }
}

TEST(EXIFXMPOverridesTests, AltitudeTextsOverrideOrClearTheAltitude)
{
    struct Case {
        const char* text;
        std::optional<qint64> reference;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"1234/10", 1, -123.4},
        {"1234/10", 0, 123.4},
        {"1234/10", std::nullopt, 123.4},
        {"-50", 0, 50}, // never negative without the reference
        {"-50", 1, -50},
        {"12.5", std::nullopt, 12.5},
        {"+7", std::nullopt, 7},
        {"/1234//10/", std::nullopt, 123.4},
        {"5/0", std::nullopt, std::nullopt},
        {"1/2/3", std::nullopt, std::nullopt},
        {"about 100 m", 1, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {" 12", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto meta = XMPMeta::init();
        ASSERT_TRUE(meta);
        ASSERT_TRUE(meta->setStringProperty(c.text, XMPNamespace::exif, "GPSAltitude"));
        if (c.reference) {
            ASSERT_TRUE(meta->setIntProperty(*c.reference, XMPNamespace::exif, "GPSAltitudeRef"));
        }
        const EXIFData exif = overridden(*meta);
        if (c.expected) {
            ASSERT_TRUE(exif.gpsAltitude);
            EXPECT_DOUBLE_EQ(*exif.gpsAltitude, *c.expected);
        } else {
            EXPECT_FALSE(exif.gpsAltitude);
        }
        EXPECT_EQ(exif.gpsLatitude, 10.5); // the coordinates are the file's own
    }
}

TEST(EXIFXMPOverridesTests, DocumentsWithoutCorrectionsGiveNothing)
{
    auto meta = XMPMeta::init();
    ASSERT_TRUE(meta);
    EXPECT_FALSE(applyingXMPOverrides(fileEXIF(), *meta));

    // Unrelated properties, markers that are not true and dates that do not
    // parse are no corrections.
    ASSERT_TRUE(meta->setIntProperty(4, XMPNamespace::xmp, "Rating"));
    ASSERT_TRUE(meta->setStringProperty("2024-05-01T08:00:00Z", XMPNamespace::xmp, "CreateDate"));
    ASSERT_TRUE(meta->setBoolProperty(false, XMPNamespace::vantrel, EXIFXMPMarker::dateTimeOriginalRemoved));
    ASSERT_TRUE(meta->setStringProperty("yes", XMPNamespace::vantrel, EXIFXMPMarker::gpsRemoved));
    ASSERT_TRUE(meta->setStringProperty("not a date", XMPNamespace::exif, "DateTimeOriginal"));
    EXPECT_FALSE(applyingXMPOverrides(fileEXIF(), *meta));
}

TEST(EXIFXMPOverridesTests, MarkersWinOverRecordedValues)
{
    auto meta = XMPMeta::init();
    ASSERT_TRUE(meta);
    ASSERT_TRUE(meta->setStringProperty("2024-05-01T08:00:00Z", XMPNamespace::exif, "DateTimeOriginal"));
    ASSERT_TRUE(meta->setStringProperty("48,51.504N", XMPNamespace::exif, "GPSLatitude"));
    ASSERT_TRUE(meta->setStringProperty("2,17.64E", XMPNamespace::exif, "GPSLongitude"));
    ASSERT_TRUE(meta->setStringProperty("100", XMPNamespace::exif, "GPSAltitude"));
    ASSERT_TRUE(meta->setBoolProperty(true, XMPNamespace::vantrel, EXIFXMPMarker::dateTimeOriginalRemoved));
    ASSERT_TRUE(meta->setBoolProperty(true, XMPNamespace::vantrel, EXIFXMPMarker::gpsRemoved));
    const EXIFData exif = overridden(*meta);
    EXPECT_FALSE(exif.dateTimeOriginal);
    EXPECT_FALSE(exif.offsetTimeOriginal);
    EXPECT_FALSE(exif.gpsLatitude);
    EXPECT_FALSE(exif.gpsLongitude);
    EXPECT_FALSE(exif.gpsAltitude);
}
