#include "Kestrum/metadata/Exiv2EXIFWriter.h"
#include "Kestrum/metadata/Exiv2MetadataRewriter.h"
#include "Kestrum/metadata/ImageIOEXIFWriterError.h"

#include "tests/Kestrum/metadata/MetadataFilePeers.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

using namespace kestrum;
using namespace vantrel::test;

namespace {

QString packetWithTitle(const QString& title)
{
    return QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                          "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                          "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                          "xmlns:vantrel=\"http://ns.brenvik.com/vantrel/1.0/\" vantrel:Flagged=\"True\">"
                          "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>"
                          "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>")
        .arg(title);
}

ImageIOEXIFWriterError expectWriterError(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ImageIOEXIFWriterError& error) {
        return error;
    }
    ADD_FAILURE() << "no ImageIOEXIFWriterError";
    return ImageIOEXIFWriterError(ImageIOEXIFWriterError::Kind::writeFailed, QStringLiteral("nothing thrown"));
}

struct ImageFormatCase {
    const char* name;
    const char* qtFormat;
    const char* fileName;
};

const ImageFormatCase kWritableFormats[] = {
    {"JPEG", "JPG", "photo.jpg"},
    {"PNG", "PNG", "photo.png"},
    {"WebP", "WEBP", "photo.webp"},
    {"TIFF", "TIFF", "photo.tif"},
};

} // namespace

TEST(Exiv2MetadataRewriter, ErrorTexts)
{
    using Kind = ImageIOEXIFWriterError::Kind;
    struct Case {
        ImageIOEXIFWriterError error;
        const char* text;
    };
    const Case cases[] = {
        {ImageIOEXIFWriterError(Kind::unsupportedField, "ExposureTime"),
         "ImageIO could not update the EXIF field ExposureTime"},
        {ImageIOEXIFWriterError(Kind::writeFailed, "disk full"), "ImageIO could not write EXIF metadata: disk full"},
        {ImageIOEXIFWriterError(Kind::unsupportedFormat), "ImageIO EXIF writing is not supported for this file format"},
        {ImageIOEXIFWriterError(Kind::unreadableSource), "The image could not be opened"},
        {ImageIOEXIFWriterError(Kind::unavailableMetadata), "The image metadata could not be read"},
        {ImageIOEXIFWriterError(Kind::cannotCreateDestination), "An image destination could not be created"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.error.message(), QString::fromUtf8(c.text));
        EXPECT_STREQ(c.error.what(), c.text);
    }
}

TEST(Exiv2MetadataRewriter, EmbedsAPacketInEachWritableFormatAndReadsItBack)
{
    for (const ImageFormatCase& c : kWritableFormats) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        const QString path = folder.filePath(QString::fromUtf8(c.fileName));
        makeImage(path, c.qtFormat);
        stampWithExifTool(path,
                          {QStringLiteral("-EXIF:Artist=Jane Doe"), QStringLiteral("-XMP-dc:Subject=old keyword")});
        const QImage pixelsBefore(path);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);

        const QString packet = packetWithTitle(QStringLiteral("Hafen — Ålesund"));
        embedXMPWithImageIO(packet, QUrl::fromLocalFile(path));

        const QJsonObject tags = exifToolTags(path);
        EXPECT_EQ(tags.value("XMP:Title").toString(), QStringLiteral("Hafen — Ålesund"));
        EXPECT_FALSE(tags.contains("XMP:Subject")) << "the packet takes the place of the file's XMP";
        EXPECT_EQ(tags.value("EXIF:Artist").toString(), QStringLiteral("Jane Doe")) << "EXIF is kept";
        EXPECT_EQ(QImage(path), pixelsBefore) << "the image data is copied, not re-encoded";
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0604u);
        EXPECT_EQ(temporaryLeftovers(folder.path()), QStringList());

        const auto readBack = readXMPPacketWithImageIO(QUrl::fromLocalFile(path));
        ASSERT_TRUE(readBack.has_value());
        EXPECT_TRUE(readBack->contains(QStringLiteral("<rdf:li xml:lang=\"x-default\">Hafen — Ålesund</rdf:li>")))
            << readBack->toStdString();
        EXPECT_TRUE(readBack->contains(QStringLiteral("vantrel:Flagged=\"True\""))) << readBack->toStdString();
    }
}

TEST(Exiv2MetadataRewriter, ReadingGivesNothingWithoutAPacket)
{
    const TempFolder folder;
    const QString plain = folder.filePath(QStringLiteral("plain.jpg"));
    makeImage(plain, "JPG");
    const QString text = folder.write(QStringLiteral("notes.jpg"), "not an image at all");

    struct Case {
        const char* name;
        QUrl file;
    };
    const Case cases[] = {
        {"image without XMP", QUrl::fromLocalFile(plain)},
        {"not an image", QUrl::fromLocalFile(text)},
        {"missing file", QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.jpg")))},
        {"a folder", QUrl::fromLocalFile(folder.path())},
        {"standard input's name", QUrl::fromLocalFile(QStringLiteral("-"))},
        {"not a file URL", QUrl(QStringLiteral("https://example.com/a.jpg"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readXMPPacketWithImageIO(c.file), std::nullopt);
    }
}

TEST(Exiv2MetadataRewriter, ReadsThePacketOfFilesItNeverWrites)
{
    // A TIFF named like a RAW file: read, but never written.
    const TempFolder folder;
    const QString raw = folder.filePath(QStringLiteral("DSC_0001.NEF"));
    makeImage(folder.filePath(QStringLiteral("source.tif")), "TIFF");
    ASSERT_TRUE(QFile::rename(folder.filePath(QStringLiteral("source.tif")), raw));
    stampWithExifTool(raw, {QStringLiteral("-XMP-dc:Title=From the camera")});

    const auto packet = readXMPPacketWithImageIO(QUrl::fromLocalFile(raw));
    ASSERT_TRUE(packet.has_value());
    EXPECT_TRUE(packet->contains(QStringLiteral("From the camera")));
}

TEST(Exiv2MetadataRewriter, RefusesRawAndHEIFFilesAndLeavesThemUntouched)
{
    struct Case {
        const char* name;
        const char* fileName;
    };
    const Case cases[] = {
        {"TIFF-based RAW", "DSC_0001.nef"}, {"DNG", "IMG_0001.DNG"}, {"CR3", "IMG_0001.cr3"},
        {"HEIC", "IMG_0001.HEIC"},          {"HIF", "IMG_0001.hif"}, {"TIFF content named .dat", "scan.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        const QString path = folder.filePath(QString::fromUtf8(c.fileName));
        makeImage(folder.filePath(QStringLiteral("source.tif")), "TIFF");
        ASSERT_TRUE(QFile::rename(folder.filePath(QStringLiteral("source.tif")), path));
        const QByteArray before = readBytes(path);

        for (const auto& call : std::initializer_list<std::function<void()>>{
                 [&] { embedXMPWithImageIO(packetWithTitle(QStringLiteral("x")), QUrl::fromLocalFile(path)); },
                 [&] { writeHEIFOrientationWithImageIO(EXIFOrientation::rotate90CW, QUrl::fromLocalFile(path)); },
             }) {
            const ImageIOEXIFWriterError error = expectWriterError(call);
            EXPECT_EQ(error.kind, ImageIOEXIFWriterError::Kind::unsupportedFormat);
            EXPECT_EQ(error.message(), QStringLiteral("ImageIO EXIF writing is not supported for this file format"));
        }
        EXPECT_EQ(readBytes(path), before);
        EXPECT_EQ(temporaryLeftovers(folder.path()), QStringList());
    }
}

TEST(Exiv2MetadataRewriter, AnUnparsablePacketLeavesTheFileUnchanged)
{
    for (const QString& packet :
         {QStringLiteral("not xml at all"), QStringLiteral("<x:xmpmeta><rdf:RDF>"), QString()}) {
        SCOPED_TRACE(packet.toStdString());
        const TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("photo.jpg"));
        makeImage(path, "JPG");
        const QByteArray before = readBytes(path);

        const ImageIOEXIFWriterError error =
            expectWriterError([&] { embedXMPWithImageIO(packet, QUrl::fromLocalFile(path)); });
        EXPECT_EQ(error.message(), QStringLiteral("The image metadata could not be read"));
        EXPECT_EQ(readBytes(path), before);
        EXPECT_EQ(temporaryLeftovers(folder.path()), QStringList());
    }
}

TEST(Exiv2MetadataRewriter, UnreadableSourcesAreReported)
{
    const TempFolder folder;
    struct Case {
        const char* name;
        QString path;
        ImageIOEXIFWriterError::Kind expected;
    };
    const Case cases[] = {
        {"missing file", folder.filePath(QStringLiteral("missing.jpg")),
         ImageIOEXIFWriterError::Kind::unreadableSource},
        {"empty file", folder.write(QStringLiteral("empty.jpg"), {}), ImageIOEXIFWriterError::Kind::unreadableSource},
        {"not an image", folder.write(QStringLiteral("notes.png"), "plain text"),
         ImageIOEXIFWriterError::Kind::unreadableSource},
        {"BMP, which is not written", QString(), ImageIOEXIFWriterError::Kind::unsupportedFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString path = c.path;
        if (path.isEmpty()) {
            path = folder.filePath(QStringLiteral("picture.bmp"));
            makeImage(path, "BMP");
        }
        const QByteArray before = readBytes(path);
        const ImageIOEXIFWriterError error = expectWriterError(
            [&] { writeHEIFOrientationWithImageIO(EXIFOrientation::rotate180, QUrl::fromLocalFile(path)); });
        EXPECT_EQ(error.kind, c.expected);
        EXPECT_EQ(readBytes(path), before);
    }
    EXPECT_EQ(temporaryLeftovers(folder.path()), QStringList());
}

TEST(Exiv2MetadataRewriter, OrientationWriterSetsEXIFAndAnExistingXMPOrientation)
{
    for (const ImageFormatCase& c : kWritableFormats) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        const QString path = folder.filePath(QString::fromUtf8(c.fileName));
        makeImage(path, c.qtFormat);
        stampWithExifTool(path, {QStringLiteral("-EXIF:Orientation#=1"), QStringLiteral("-XMP-tiff:Orientation#=1"),
                                 QStringLiteral("-EXIF:Make=Canon")});

        writeHEIFOrientationWithImageIO(EXIFOrientation::mirroredRotate90CCW, QUrl::fromLocalFile(path));

        const QJsonObject tags = exifToolTags(path);
        EXPECT_EQ(tags.value("EXIF:Orientation").toInt(), 5);
        EXPECT_EQ(tags.value("XMP:Orientation").toInt(), 5);
        EXPECT_EQ(tags.value("EXIF:Make").toString(), QStringLiteral("Canon"));
    }
}

TEST(Exiv2MetadataRewriter, ConcurrentRewritesAndReadsOfManyFilesAllSucceed)
{
    // exiv2 itself is not thread-safe: every call goes through one lock.
    const TempFolder folder;
    constexpr int fileCount = 8;
    QStringList paths;
    for (int i = 0; i < fileCount; ++i) {
        paths << folder.filePath(QStringLiteral("photo-%1.jpg").arg(i));
        makeImage(paths.last(), "JPG");
    }
    std::atomic<int> failures = 0;
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < fileCount; ++i) {
            threads.emplace_back([&, i] {
                try {
                    for (int round = 0; round < 10; ++round) {
                        const QString title = QStringLiteral("file %1 round %2").arg(i).arg(round);
                        embedXMPWithImageIO(packetWithTitle(title), QUrl::fromLocalFile(paths[i]));
                        const auto packet = readXMPPacketWithImageIO(QUrl::fromLocalFile(paths[i]));
                        if (!packet || !packet->contains(title))
                            ++failures;
                    }
                } catch (...) {
                    ++failures;
                }
            });
        }
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(temporaryLeftovers(folder.path()), QStringList());
}
