#include "Kestrum/core/CancellationError.h"
#include "Kestrum/filesystem/FilesystemAssetURLIndex.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/filesystem/FilesystemRenditionReader.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"
#include "Kestrum/renditions/MediaImageDecoder.h"
#include "Kestrum/renditions/RawDecodingPreference.h"

#include "../renditions/TinyDNG.h"
#include "FilesystemTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <mutex>
#include <tuple>

namespace kestrum {
namespace {

using test::ReadingFilesystemEndpoint;

// Collects the endpoint's error lines while it lives.
class ErrorLog {
public:
    ErrorLog()
    {
        {
            std::lock_guard lock(mutex_);
            lines_.clear();
        }
        previous_ = qInstallMessageHandler(&ErrorLog::handle);
    }
    ~ErrorLog() { qInstallMessageHandler(previous_); }
    static QStringList lines()
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type != QtCriticalMsg)
            return;
        std::lock_guard lock(mutex_);
        lines_.append(message);
    }
    QtMessageHandler previous_;
    static inline std::mutex mutex_;
    static inline QStringList lines_;
};

ImageReadRequest request(const CullableRef& ref, ImageRenditionTarget target,
                         ImageAssetPreference preference = ImageAssetPreference::rawThenProcessed)
{
    return ImageReadRequest{ref, target,
                            ImageRenditionPreferences{preference, RawDecodingPreference::embeddedPreview(),
                                                      EmbeddedPreviewSelection::smallestSatisfyingTarget,
                                                      ProcessedImageDecodingPreference::fullImage, true}};
}

TEST(FilesystemEndpointRenditions, CandidatesFollowThePreferenceAndFallBackToVideo)
{
    const QStringList item{"/F/name.xmp", "/F/name.JPG", "/F/name.CR3"};
    struct Case {
        const char* name;
        QStringList paths;
        ImageAssetPreference preference;
        QStringList expected;
    } cases[] = {
        {"raw first", item, ImageAssetPreference::rawThenProcessed, {"/F/name.CR3", "/F/name.JPG"}},
        {"processed first", item, ImageAssetPreference::processedThenRaw, {"/F/name.JPG", "/F/name.CR3"}},
        {"raw only", item, ImageAssetPreference::rawOnly, {"/F/name.CR3"}},
        {"video when nothing else fits",
         {"/F/name.JPG", "/F/name.MOV"},
         ImageAssetPreference::rawOnly,
         {"/F/name.MOV"}},
        {"upper case sorts first",
         {"/F/name.DNG", "/F/name.CR3"},
         ImageAssetPreference::rawOnly,
         {"/F/name.CR3", "/F/name.DNG"}},
        {"lower case sorts last",
         {"/F/name.cr3", "/F/name.DNG"},
         ImageAssetPreference::rawOnly,
         {"/F/name.DNG", "/F/name.cr3"}},
        {"sidecars and companions are never tried",
         {"/F/name.xmp", "/F/name.aae"},
         ImageAssetPreference::rawThenProcessed,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kestrum::FilesystemRenditionReader::candidateURLs(c.paths, c.preference), c.expected);
    }
}

TEST(FilesystemEndpointRenditions, RequestsAreCheckedBeforeAnythingIsRead)
{
    QTemporaryDir dir;
    auto access = std::make_shared<test::CountingAccess>();
    ReadingFilesystemEndpoint endpoint({test::scopedRoot(dir.path(), access)}, false);
    const CullableRef ref{endpoint.id(), fileURLText(dir.path() + "/A")};
    const int starts = access->starts;
    ErrorLog log;
    try {
        endpoint.loadImages(
            request(CullableRef{MediaEndpointID{"x"}, ref.rawValue}, ImageRenditionTarget::thumbnail(0)), {});
        FAIL();
    } catch (const MediaEndpointReadError& error) {
        EXPECT_EQ(error, MediaEndpointReadError::wrongEndpoint());
    }
    EXPECT_EQ(access->starts, starts);
    EXPECT_TRUE(ErrorLog::lines().isEmpty());
    try {
        endpoint.loadImages(request(ref, ImageRenditionTarget::thumbnail(0)), {});
        FAIL();
    } catch (const MediaEndpointReadError& error) {
        EXPECT_EQ(error, MediaEndpointReadError::invalidRequest());
    }
    EXPECT_EQ(ErrorLog::lines(), QStringList{"Skipping image request with invalid max dimension"});
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(endpoint.loadImages(request(ref, ImageRenditionTarget::thumbnail(100)), stop.get_token()),
                 CancellationError);
    EXPECT_EQ(access->starts, access->stops);
}

TEST(FilesystemEndpointRenditions, AJPEGIsDecodedWithinTheClampedBound)
{
    QTemporaryDir dir;
    const QString jpeg = test::writeJPEG(dir.path() + "/A.JPG", QSize(3000, 2000));
    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    const CullableRef ref{endpoint.id(), fileURLText(dir.path() + "/A")};

    const auto thumbnail = endpoint.loadImages(request(ref, ImageRenditionTarget::thumbnail(5000)), {});
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->image.size(), QSize(2048, 1365));
    EXPECT_EQ(thumbnail->target, ImageRenditionTarget::thumbnail(5000));
    EXPECT_EQ(thumbnail->sourcePixelSize, std::nullopt);

    const auto display = endpoint.loadImages(request(ref, ImageRenditionTarget::display(300)), {});
    ASSERT_TRUE(display);
    EXPECT_EQ(display->image.size(), QSize(300, 200));
    EXPECT_EQ(display->sourcePixelSize, QSizeF(3000, 2000));

    const auto original = endpoint.loadImages(request(ref, ImageRenditionTarget::displayOriginal()), {});
    ASSERT_TRUE(original);
    EXPECT_EQ(original->image.size(), QSize(3000, 2000));
}

TEST(FilesystemEndpointRenditions, AnEmbeddedThumbnailIsTakenWhenAsked)
{
    QTemporaryDir dir;
    const QString jpeg = test::writeJPEG(dir.path() + "/A.JPG", QSize(400, 300));
    const QString small = test::writeJPEG(dir.path() + "/thumb.jpeg.tmp", QSize(40, 30));
    test::stampWithExifTool(jpeg, {"-ThumbnailImage<=" + small});
    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    ImageReadRequest asked =
        request(CullableRef{endpoint.id(), fileURLText(dir.path() + "/A")}, ImageRenditionTarget::thumbnail(100));
    EXPECT_EQ(endpoint.loadImages(asked, {})->image.size(), QSize(100, 75));
    asked.preferences.processedImageDecoding = ProcessedImageDecodingPreference::embeddedThumbnail;
    EXPECT_EQ(endpoint.loadImages(asked, {})->image.size(), QSize(40, 30));
}

TEST(FilesystemEndpointRenditions, AFailingCandidateGivesWayToTheNext)
{
    QTemporaryDir dir;
    test::touch(dir.path() + "/A.HEIC", "not an image");
    test::touch(dir.path() + "/A.CR3", "not a raw file");
    test::writeJPEG(dir.path() + "/A.JPG");
    test::touch(dir.path() + "/B.JPG", "broken");
    test::touch(dir.path() + "/C.xmp");
    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    const auto ref = [&](const char* stem) { return CullableRef{endpoint.id(), fileURLText(dir.path() + "/" + stem)}; };
    {
        ErrorLog log;
        const auto rendition = endpoint.loadImages(
            request(ref("A"), ImageRenditionTarget::thumbnail(64), ImageAssetPreference::processedOnly), {});
        ASSERT_TRUE(rendition);
        EXPECT_EQ(rendition->image.size(), QSize(64, 48));
        ASSERT_EQ(ErrorLog::lines().size(), 1) << ErrorLog::lines().join("\n").toStdString();
        EXPECT_TRUE(ErrorLog::lines()[0].startsWith("Failed to decode image rendition for A.HEIC: "));
    }
    {
        ErrorLog log;
        EXPECT_TRUE(endpoint.loadImages(request(ref("A"), ImageRenditionTarget::thumbnail(64)), {}));
        EXPECT_TRUE(ErrorLog::lines().size() >= 1 && ErrorLog::lines()[0].contains("A.CR3"));
    }
    EXPECT_THROW(endpoint.loadImages(request(ref("B"), ImageRenditionTarget::thumbnail(64)), {}),
                 MediaEndpointReadError);
    EXPECT_EQ(endpoint.loadImages(request(ref("C"), ImageRenditionTarget::thumbnail(64)), {}), std::nullopt);

    // The index is taken as it stands: a stale file fails, an empty entry shows nothing.
    endpoint.assetURLIndex()->replaceAll(
        {{ref("A").rawValue, {dir.path() + "/A.gone.JPG", dir.path() + "/A.JPG"}}, {ref("D").rawValue, {}}});
    EXPECT_TRUE(endpoint.loadImages(request(ref("A"), ImageRenditionTarget::thumbnail(64)), {}));
    EXPECT_EQ(endpoint.loadImages(request(ref("D"), ImageRenditionTarget::thumbnail(64)), {}), std::nullopt);
    try {
        endpoint.loadImages(request(ref("E"), ImageRenditionTarget::thumbnail(64)), {});
        FAIL();
    } catch (const MediaEndpointReadError& error) {
        EXPECT_EQ(error, MediaEndpointReadError::notFound());
    }
}

TEST(FilesystemEndpointRenditions, ANetworkShareReadsTheWholeFileFirstAndReadsFewItemsAtOnce)
{
    QTemporaryDir dir;
    const QString share = dir.path() + "/gvfs/smb-share:server=nas,share=photos";
    test::writeJPEG(share + "/A.JPG", QSize(400, 300));
    ReadingFilesystemEndpoint endpoint({test::directRoot(share)}, false);
    ASSERT_TRUE(endpoint.isNetworkBacked());
    EXPECT_EQ(endpoint.detailReadConcurrency(), 2);
    const auto rendition = endpoint.loadImages(
        request(CullableRef{endpoint.id(), fileURLText(share + "/A")}, ImageRenditionTarget::thumbnail(100)), {});
    ASSERT_TRUE(rendition);
    EXPECT_EQ(rendition->image.size(), QSize(100, 75));

    ReadingFilesystemEndpoint local({test::directRoot(dir.path())}, false);
    EXPECT_GE(local.detailReadConcurrency(), 4);
    EXPECT_LE(local.detailReadConcurrency(), 12);
}

TEST(FilesystemEndpointRenditions, ARAWFileWithoutPreviewIsDevelopedByTheDemosaicStep)
{
    QTemporaryDir dir;
    ASSERT_TRUE(test::writeFile(dir.path() + "/A.DNG",
                                test::tinyDNG({.width = 64, .height = 48, .fill = QColor(220, 40, 30)})));
    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    const CullableRef ref{endpoint.id(), fileURLText(dir.path() + "/A")};
    const auto thumbnail = endpoint.loadImages(request(ref, ImageRenditionTarget::thumbnail(16)), {});
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(std::max(thumbnail->image.width(), thumbnail->image.height()), 16);
    const QColor centre = thumbnail->image.pixelColor(thumbnail->image.width() / 2, thumbnail->image.height() / 2);
    EXPECT_GT(centre.red(), centre.blue());
    EXPECT_EQ(thumbnail->sourcePixelSize, std::nullopt);

    const auto display = endpoint.loadImages(request(ref, ImageRenditionTarget::display(1000)), {});
    ASSERT_TRUE(display);
    EXPECT_EQ(display->sourcePixelSize, QSizeF(64, 48));
}

TEST(FilesystemEndpointRenditions, AnEmbeddedPreviewOfARAWFileIsTakenByItsStep)
{
    QTemporaryDir dir;
    QImage preview(32, 24, QImage::Format_RGB32);
    preview.fill(QColor(230, 20, 20));
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    ASSERT_TRUE(preview.save(&jpeg, "JPEG"));
    ASSERT_TRUE(test::writeFile(
        dir.path() + "/A.DNG",
        test::tinyDNG({.width = 64, .height = 48, .previewJPEG = jpeg.data(), .fill = QColor(30, 40, 220)})));
    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    const auto rendition = endpoint.loadImages(
        request(CullableRef{endpoint.id(), fileURLText(dir.path() + "/A")}, ImageRenditionTarget::thumbnail(16)), {});
    ASSERT_TRUE(rendition);
    const QColor centre = rendition->image.pixelColor(rendition->image.width() / 2, rendition->image.height() / 2);
    EXPECT_GT(centre.red(), 150) << "the red preview, not the blue RAW data";
    EXPECT_EQ(rendition->image.size(), QSize(16, 12));
}

// A picture whose top-left quarter is red and the rest `rest`, so that
// both a turn and a mirror show in where the red quarter ends up.
QByteArray quarterJPEG(QSize size, QColor rest)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(rest);
    for (int y = 0; y < size.height() / 2; ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixelColor(x, y, Qt::red);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    image.save(&bytes, "JPEG", 95);
    return bytes.data();
}

// Which quarter of `image` is red: "TL", "TR", "BL" or "BR"; "?" when not one.
QString redQuarter(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    QString found = "?";
    int reds = 0;
    for (const auto& [name, x, y] : {std::tuple{"TL", w / 4, h / 4}, std::tuple{"TR", 3 * w / 4, h / 4},
                                     std::tuple{"BL", w / 4, 3 * h / 4}, std::tuple{"BR", 3 * w / 4, 3 * h / 4}}) {
        const QColor colour = image.pixelColor(x, y);
        if (colour.red() > 180 && colour.green() < 80 && colour.blue() < 80) {
            found = name;
            ++reds;
        }
    }
    return reds == 1 ? found : "?";
}

// Runs exiftool once over several files, each with its own tag assignments.
void stampEachWithExifTool(const std::vector<std::pair<QString, QStringList>>& files)
{
    QStringList arguments{"-q", "-overwrite_original"};
    for (const auto& [path, assignments] : files) {
        if (&path != &files.front().first)
            arguments += QStringList{"-execute", "-q", "-overwrite_original"};
        arguments += assignments;
        arguments += path;
    }
    QProcess process;
    process.start("exiftool", arguments);
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

TEST(FilesystemEndpointRenditions, EveryRenditionIsTurnedAsTheFileSays)
{
    // Where the red top-left quarter of the stored picture is seen, for each
    // EXIF orientation, and whether the picture stands upright.
    struct Orientation {
        int value;
        const char* redQuarter;
        bool upright;
    } orientations[] = {
        {1, "TL", false}, {2, "TR", false}, {3, "BR", false}, {4, "BL", false},
        {5, "TL", true},  {6, "TR", true},  {7, "BR", true},  {8, "BL", true},
    };
    // How the picture is read: a JPEG whole or through its EXIF thumbnail, a
    // RAW file through its embedded preview or the RAW library's thumbnail.
    struct Source {
        const char* name;
        const char* stem;
        ProcessedImageDecodingPreference processed;
        RawDecodingPreference raw;
    } sources[] = {
        {"JPEG", "JPEG", ProcessedImageDecodingPreference::fullImage, RawDecodingPreference::embeddedPreview()},
        {"JPEG thumbnail", "THUMB", ProcessedImageDecodingPreference::embeddedThumbnail,
         RawDecodingPreference::embeddedPreview()},
        {"RAW preview", "RAW", ProcessedImageDecodingPreference::fullImage, RawDecodingPreference::embeddedPreview()},
        {"RAW library thumbnail", "RAW", ProcessedImageDecodingPreference::fullImage, RawDecodingPreference::imageIO()},
    };
    // The picture each rendition should come from is green where it is not
    // red; what it must not come from is blue.
    QTemporaryDir dir;
    const QString green = dir.path() + "/green.bin";
    const QString blue = dir.path() + "/blue.bin";
    ASSERT_TRUE(test::writeFile(green, quarterJPEG({32, 16}, Qt::green)));
    ASSERT_TRUE(test::writeFile(blue, quarterJPEG({32, 16}, Qt::blue)));
    std::vector<std::pair<QString, QStringList>> stamps;
    for (const Orientation& orientation : orientations) {
        const QString turn = QString("-Orientation=%1").arg(orientation.value);
        const QString number = QString::number(orientation.value);
        const QString jpeg = dir.path() + "/JPEG-" + number + ".JPG";
        const QString thumb = dir.path() + "/THUMB-" + number + ".JPG";
        const QString raw = dir.path() + "/RAW-" + number + ".DNG";
        ASSERT_TRUE(test::writeFile(jpeg, quarterJPEG({64, 32}, Qt::green)));
        ASSERT_TRUE(test::writeFile(thumb, quarterJPEG({64, 32}, Qt::blue)));
        ASSERT_TRUE(test::writeFile(raw, test::tinyDNG({.width = 64,
                                                        .height = 32,
                                                        .previewJPEG = quarterJPEG({32, 16}, Qt::green),
                                                        .fill = QColor(Qt::blue)})));
        stamps.emplace_back(jpeg, QStringList{turn, "-n", "-ThumbnailImage<=" + blue});
        stamps.emplace_back(thumb, QStringList{turn, "-n", "-ThumbnailImage<=" + green});
        stamps.emplace_back(raw, QStringList{"-IFD0:" + turn.mid(1), "-n"});
    }
    stampEachWithExifTool(stamps);

    ReadingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    for (const Source& source : sources) {
        for (const Orientation& orientation : orientations) {
            SCOPED_TRACE(QString("%1, orientation %2").arg(source.name).arg(orientation.value).toStdString());
            ImageReadRequest asked = request(
                CullableRef{endpoint.id(),
                            fileURLText(dir.path() + QString("/%1-%2").arg(source.stem).arg(orientation.value))},
                ImageRenditionTarget::thumbnail(16));
            asked.preferences.processedImageDecoding = source.processed;
            asked.preferences.rawDecoding = source.raw;
            const auto rendition = endpoint.loadImages(asked, {});
            ASSERT_TRUE(rendition);
            const QImage& image = rendition->image;
            EXPECT_EQ(image.size(), orientation.upright ? QSize(8, 16) : QSize(16, 8));
            EXPECT_EQ(redQuarter(image).toStdString(), orientation.redQuarter);
            // The quarter across from the red one.
            const bool redOnTop = orientation.redQuarter[0] == 'T';
            const bool redOnLeft = orientation.redQuarter[1] == 'L';
            const QColor rest = image.pixelColor(redOnLeft ? 3 * image.width() / 4 : image.width() / 4,
                                                 redOnTop ? 3 * image.height() / 4 : image.height() / 4);
            EXPECT_GT(rest.green(), rest.blue()) << "taken from the picture asked for";
        }
    }
}

} // namespace
} // namespace kestrum
