#include "../metadata/MetadataFilePeers.h"
#include "../renditions/TinyDNG.h"

#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/metadata/CaptureTimestamp.h"
#include "Kestrum/metadata/EXIFPatch.h"
#include "Kestrum/metadata/StripMetadataOptions.h"
#include "Kestrum/model/XMPWritePolicy.h"
#include "Kestrum/workflow/DNGConvertConfig.h"
#include "Kestrum/workflow/ProcessedImageRenderPlan.h"
#include "Kestrum/workflow/WorkflowProcessingServices.h"
#include "Kestrum/xmp/XMPPayload.h"
#include "tests/Kestrum/workflow/FailureText.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace kestrum;
using kestrum::test::failureText;
using vantrel::test::TempFolder;

namespace {

MaterializedWorkflowOutput output(const TempFolder& folder, const QString& base)
{
    MaterializedWorkflowOutput out;
    out.localBaseURL = QUrl::fromLocalFile(folder.filePath(base));
    return out;
}

QStringList files(const TempFolder& folder)
{
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

const WorkflowProcessingServices& services()
{
    return WorkflowProcessingServices::standard();
}

} // namespace

TEST(WorkflowProcessingServices, EmbeddedJPEGReplacesTheRAWFileAndItsPartners)
{
    const QByteArray raw = test::tinyDNG({.previewJPEG = test::tinyJPEG(40, 30)});
    struct Case {
        const char* name;
        QStringList made;
        QStringList expected;
    };
    const Case cases[] = {
        {"raw and sidecar", {"IMG_0001.CR3", "IMG_0001.xmp"}, {"IMG_0001.jpg", "IMG_0001.xmp"}},
        {"raw and camera JPEG", {"IMG_0001.NEF", "IMG_0001.JPG", "IMG_0001.pp3"}, {"IMG_0001.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        for (const QString& name : c.made)
            folder.write(name, name.endsWith("JPG") ? test::tinyJPEG(8, 8) : name.endsWith("xmp") ? "x" : raw);
        folder.write("OTHER.CR3", raw);
        services().extractEmbeddedJPEGs({output(folder, "IMG_0001")}, std::nullopt, {});
        QStringList expected = c.expected;
        expected << "OTHER.CR3";
        expected.sort();
        EXPECT_EQ(files(folder), expected);
        EXPECT_EQ(QImage(folder.filePath("IMG_0001.jpg")).size(), QSize(40, 30));
    }
}

TEST(WorkflowProcessingServices, EmbeddedJPEGNeedsExactlyOneRAWFile)
{
    const QByteArray raw = test::tinyDNG({.previewJPEG = test::tinyJPEG()});
    const TempFolder folder;
    folder.write("A.CR3", raw);
    folder.write("B.JPG", test::tinyJPEG());
    folder.write("C.CR3", raw);
    folder.write("C.DNG", raw);
    const QString text = "Image processing failed: Extract Embedded JPEG requires exactly one RAW source";
    EXPECT_EQ(failureText([&] { services().extractEmbeddedJPEGs({output(folder, "B")}, std::nullopt, {}); }), text);
    EXPECT_EQ(failureText([&] { services().extractEmbeddedJPEGs({output(folder, "C")}, std::nullopt, {}); }), text);
    // Outputs are done in order: the first is converted before the second fails.
    EXPECT_EQ(failureText([&] {
                  services().extractEmbeddedJPEGs({output(folder, "A"), output(folder, "B")}, std::nullopt, {});
              }),
              text);
    EXPECT_EQ(files(folder), (QStringList{"A.jpg", "B.JPG", "C.CR3", "C.DNG"}));
}

TEST(WorkflowProcessingServices, DngConversionWithoutAConverter)
{
    const TempFolder folder;
    folder.write("A.CR3", "raw");
    folder.write("B.CR2", "raw");
    folder.write("B.NEF", "raw");
    folder.write("C.NEF", "raw");
    folder.write("C.DNG", "raw");
    folder.write("D.DNG", "raw");
    folder.write("E.JPG", "jpeg");
    struct Case {
        const char* base;
        const char* expected;
    };
    const Case cases[] = {
        {"A", "Unsupported image processing: Adobe DNG Converter is not installed"},
        {"B", "Image processing failed: Convert to DNG requires no more than one proprietary RAW asset per output"},
        {"C",
         "Image processing failed: Convert to DNG cannot replace a proprietary RAW asset when a DNG already exists"},
        {"D", "no error"},
        {"E", "no error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(failureText([&] {
                      services().convertRawAssetsToDNG(DNGConvertConfig{}, {output(folder, c.base)},
                                                       WorkflowExtensionCaseOption::preserve, {});
                  }),
                  c.expected);
    }
}

TEST(WorkflowProcessingServices, MetadataWritesAndStripping)
{
    const TempFolder folder;
    vantrel::test::makeImage(folder.filePath("A.jpg"), "JPG");
    folder.write("A.xmp", "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
    vantrel::test::stampWithExifTool(folder.filePath("A.jpg"), {"-GPSLatitude=10", "-GPSLatitudeRef=N"});
    const auto outputs = std::vector{output(folder, "A")};

    XMPPayload payload;
    payload.iptcCore.headline = QStringLiteral("Harbour");
    services().writeMetadataPayloadToOutputs(payload, XMPWritePolicy::embeddedJPEG, outputs);
    EXPECT_EQ(vantrel::test::exifToolTags(folder.filePath("A.jpg")).value("XMP:Headline").toString(), "Harbour");

    EXIFPatch patch;
    patch.userComment = EXIFPatchValue<QString>::set(QStringLiteral("checked"));
    services().applyEXIFPatchToOutputs(patch, outputs);
    EXPECT_EQ(vantrel::test::exifToolTags(folder.filePath("A.jpg")).value("EXIF:UserComment").toString(), "checked");

    EXPECT_FALSE(services().stripMetadataFromOutputs({}, outputs));
    EXPECT_FALSE(services().stripMetadataFromOutputs({true, false, true}, {}));
    EXPECT_FALSE(services().stripMetadataFromOutputs({true, false, false}, {output(folder, "Nothing")}));
    EXPECT_TRUE(services().stripMetadataFromOutputs({true, false, true}, outputs));
    const QJsonObject tags = vantrel::test::exifToolTags(folder.filePath("A.jpg"));
    EXPECT_FALSE(tags.contains("EXIF:GPSLatitude"));
    EXPECT_FALSE(tags.contains("XMP:Headline"));
    EXPECT_FALSE(QFile::exists(folder.filePath("A.xmp")));
}

TEST(WorkflowProcessingServices, RenderingReplacesTheSourcePicture)
{
    const TempFolder folder;
    vantrel::test::makeImage(folder.filePath("A.JPG"), "JPG", 100, 50);
    folder.write("A.xmp", "x");
    folder.write("R.NEF", test::tinyDNG({.width = 48, .height = 32, .previewJPEG = std::nullopt}));
    folder.write("T.JPG", test::tinyJPEG());
    folder.write("T.PNG", test::tinyJPEG());
    folder.write("S.xmp", "x");

    CullableDetails details;
    details.metadata = CullableMetadata{};
    auto& crop = details.metadata->payload.crop;
    crop.hasCrop = true;
    crop.left = 0.0;
    crop.top = 0.0;
    crop.right = 0.5;
    crop.bottom = 1.0;
    ProcessedImageRenderPlan plan;
    plan.appliesSavedCrop = true;
    services().renderProcessedImages(plan, {output(folder, "A")}, details, {});
    EXPECT_EQ(QImage(folder.filePath("A.jpg")).size(), QSize(50, 50));

    ProcessedImageRenderPlan heif;
    heif.encoding.format = ProcessedImageFormat::heif;
    services().renderProcessedImages(heif, {output(folder, "R")}, std::nullopt, {});
    EXPECT_EQ(vantrel::test::exifToolTags(folder.filePath("R.heic")).value("File:ImageWidth").toInt(), 48);

    EXPECT_EQ(failureText([&] { services().renderProcessedImages({}, {output(folder, "T")}, std::nullopt, {}); }),
              "Image processing failed: Process Image requires exactly one source image");
    EXPECT_EQ(failureText([&] { services().renderProcessedImages({}, {output(folder, "S")}, std::nullopt, {}); }),
              "Image processing failed: No eligible source image was materialized");
    EXPECT_EQ(files(folder), (QStringList{"A.jpg", "A.xmp", "R.heic", "S.xmp", "T.JPG", "T.PNG"}));
}

// Files a card or a careless copy leaves behind: rendering (and, for RAW
// files, extracting the embedded JPEG) fails with a sentence and leaves the
// file where it was.
TEST(WorkflowProcessingServices, UnreadablePicturesFailWithoutLosingTheFile)
{
    const QByteArray jpeg = test::tinyJPEG();
    const struct Case {
        const char* name;
        const char* file;
        QByteArray bytes;
    } cases[] = {
        {"zero-byte JPEG", "A.JPG", QByteArray()},
        {"truncated JPEG", "A.JPG", jpeg.left(jpeg.size() / 3)},
        {"text named as a JPEG", "A.JPG", QByteArray("not a picture")},
        {"zero-byte RAW", "A.CR3", QByteArray()},
        {"garbage RAW", "A.NEF", QByteArray(4096, '\x7f')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        folder.write(c.file, c.bytes);
        const QString rendered =
            failureText([&] { services().renderProcessedImages({}, {output(folder, "A")}, std::nullopt, {}); });
        EXPECT_FALSE(rendered.isEmpty());
        EXPECT_NE(rendered, QStringLiteral("no error"));
        if (QFileInfo(c.file).suffix() != QLatin1String("JPG")) {
            const QString extracted =
                failureText([&] { services().extractEmbeddedJPEGs({output(folder, "A")}, std::nullopt, {}); });
            EXPECT_FALSE(extracted.isEmpty());
            EXPECT_NE(extracted, QStringLiteral("no error"));
        }
        EXPECT_EQ(files(folder), QStringList{QString::fromLatin1(c.file)});
        QFile kept(folder.filePath(c.file));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes);
    }
}
