// Names rendered from the EXIF of a real file, stamped by ExifTool and read
// by our reader: the camera, exposure, date and GPS variables must show what
// the camera recorded, whatever way the file stores it.

#include "../metadata/MetadataFilePeers.h"

#include "Kestrum/metadata/EXIFReader.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/templates/TemplateRenderOptions.h"
#include "Kestrum/templates/TemplateStringUtilities.h"
#include "Kestrum/templates/TemplateSubject.h"
#include "TemplateTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::testing;

TEST(CameraFileRendering, NamesFollowTheEXIFOfAStampedJPEG)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("DSC_0042.jpg");
    vantrel::test::makeImage(path, "JPG", 64, 48);
    vantrel::test::stampWithExifTool(path, {"-Make=FUJIFILM",
                                            "-Model=X-T5",
                                            "-LensModel=XF23mmF1.4 R LM WR",
                                            "-FNumber=2.8",
                                            "-ExposureTime=1/250",
                                            "-ISO=400",
                                            "-FocalLength=23.9",
                                            "-FocalLengthIn35mmFormat=35",
                                            "-ExposureCompensation=-0.67",
                                            "-MeteringMode#=5",
                                            "-Orientation#=6",
                                            "-DateTimeOriginal=2024:05:06 14:03:22",
                                            "-OffsetTimeOriginal=+02:00",
                                            "-SubSecTimeOriginal=45",
                                            "-GPSLatitude=33.8688",
                                            "-GPSLatitudeRef=S",
                                            "-GPSLongitude=151.2093",
                                            "-GPSLongitudeRef=E",
                                            "-GPSAltitude=12.7",
                                            "-GPSAltitudeRef#=1"});

    const auto exif = EXIFReader::readEXIF(QUrl::fromLocalFile(path));
    ASSERT_TRUE(exif);
    TemplateSubject subject;
    subject.cullable.baseName = QStringLiteral("DSC_0042");
    subject.cullable.assets = {MediaAsset(MediaAssetRef{MediaEndpointID{}, fileURLText(path)},
                                          MediaAssetKind::processed, QStringLiteral("DSC_0042.jpg"))};
    subject.exif = exif;

    const auto renderer = fixedRenderer(utc(2030, 1, 1));
    struct Case {
        const char* templateText;
        TemplateOutputStyle style;
        const char* expected;
    };
    const Case cases[] = {
        // The capture instant in the calendar's zone (UTC here), not the
        // camera's local time.
        {"{DateSort}_{TimeSort}-{SubSecond}_{FrameNumber}", TemplateOutputStyle::path, "20240506_120322-45_0042"},
        {"{CameraMake} {CameraModel} {LensModel}", TemplateOutputStyle::display, "FUJIFILM X-T5 XF23mmF1.4 R LM WR"},
        {"{Aperture} {ShutterSpeed} ISO{ISO} {FocalLength} ({FocalLength35})", TemplateOutputStyle::path,
         "f2.8 1-250 ISO400 23mm (35mm)"},
        {"{ShutterSpeed} {ExposureComp} {MeteringMode}", TemplateOutputStyle::display, "1/250 -0.7 Pattern"},
        {"{Orientation}", TemplateOutputStyle::display, "Rotate 90\u00B0 CW"},
        {"{Width}x{Height} {AspectRatio}", TemplateOutputStyle::path, "64x48 4x3"},
        {"{GPSCoordinates} {GPSAltitude} {HasGPS}", TemplateOutputStyle::display, "-33.868800,151.209300 -12m 1"},
        {"{ApexAperture} {ApexTime} {ExposureValue100} {ExposureValue}", TemplateOutputStyle::display, "3 8 10.9 12.9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateText);
        TemplateRenderOptions options;
        options.outputStyle = c.style;
        EXPECT_EQ(renderer.render(QString::fromUtf8(c.templateText), subject, options), QString::fromUtf8(c.expected));
    }

    // The whole name as ingest makes it: one safe component.
    TemplateRenderOptions path_;
    path_.outputStyle = TemplateOutputStyle::path;
    EXPECT_EQ(TemplateStringUtilities::sanitizePathComponent(
                  renderer.render(QStringLiteral("{FullDate} {Time} {CameraModel} {ShutterSpeed}"), subject, path_)),
              QStringLiteral("2024-05-06 12-03-22 X-T5 1-250"));
}
