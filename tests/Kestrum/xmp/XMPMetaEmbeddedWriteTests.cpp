// Writing XMP into JPEG, PNG, TIFF and WebP files keeps everything else the file
// holds: EXIF (a capture date stamped by exiv2 or ExifTool), IPTC-IIM, the
// ICC profile and a JPEG's secondary images; a write that fails leaves the
// file as it was.

#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/xmp/XMPMeta.h"

#include "tests/Kestrum/bridges/MetadataPeers.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace vantrel::test;

namespace {

QImage sampleImage()
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// A JPEG with no APPn segment at all, as the previews embedded in RAW files
// are: Qt's JFIF and ICC segments are dropped.
QByteArray bareJPEG()
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    const QByteArray jpeg = encoded(image, "JPEG");
    QByteArray bare = jpeg.left(2);
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF && (uchar(jpeg[at + 1]) & 0xF0) == 0xE0) {
        const int length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
        at += 2 + length;
    }
    bare += jpeg.mid(at);
    return bare;
}

void appendBigEndian(QByteArray& bytes, quint32 value, int size)
{
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xFF));
}

// A phone-like JPEG: `primary` gets an MPF segment after its other APPn
// segments, whose index points at `secondary` stored after the primary's end.
QByteArray jpegWithSecondaryImage(const QByteArray& primary, const QByteArray& secondary)
{

    // The MPF segment's TIFF structure, big-endian; offsets count from its
    // byte-order mark.
    QByteArray tiff("MM\0\x2A", 4);
    appendBigEndian(tiff, 8, 4);
    appendBigEndian(tiff, 3, 2);
    const quint32 entriesOffset = 8 + 2 + 3 * 12 + 4;
    appendBigEndian(tiff, 0xB000, 2); // MPF version
    appendBigEndian(tiff, 7, 2);
    appendBigEndian(tiff, 4, 4);
    tiff += "0100";
    appendBigEndian(tiff, 0xB001, 2); // number of images
    appendBigEndian(tiff, 4, 2);
    appendBigEndian(tiff, 1, 4);
    appendBigEndian(tiff, 2, 4);
    appendBigEndian(tiff, 0xB002, 2); // the image index
    appendBigEndian(tiff, 7, 2);
    appendBigEndian(tiff, 32, 4);
    appendBigEndian(tiff, entriesOffset, 4);
    appendBigEndian(tiff, 0, 4);
    const qsizetype entriesAt = tiff.size();
    tiff += QByteArray(32, '\0');

    const QByteArray header("MPF\0", 4);
    const qsizetype segmentSize = 4 + header.size() + tiff.size();
    qsizetype insertAt = 2;
    while (insertAt + 4 <= primary.size() && uchar(primary[insertAt]) == 0xFF &&
           (uchar(primary[insertAt + 1]) & 0xF0) == 0xE0)
        insertAt += 2 + ((uchar(primary[insertAt + 2]) << 8) | uchar(primary[insertAt + 3]));
    const qsizetype primarySize = primary.size() + segmentSize;
    const qsizetype tiffStart = insertAt + 4 + header.size();

    QByteArray entries;
    appendBigEndian(entries, 0x20030000, 4); // representative baseline primary
    appendBigEndian(entries, quint32(primarySize), 4);
    appendBigEndian(entries, 0, 4);
    appendBigEndian(entries, 0, 4);
    appendBigEndian(entries, 0x00010001, 4); // large thumbnail
    appendBigEndian(entries, quint32(secondary.size()), 4);
    appendBigEndian(entries, quint32(primarySize - tiffStart), 4);
    appendBigEndian(entries, 0, 4);
    tiff.replace(entriesAt, entries.size(), entries);

    QByteArray segment("\xFF\xE2", 2);
    appendBigEndian(segment, quint32(segmentSize - 2), 2);
    segment += header + tiff;

    QByteArray file = primary;
    file.insert(insertAt, segment);
    return file + secondary;
}

void runOrFail(const QString& program, const QStringList& arguments)
{
    const PeerRun run = runPeer(program, arguments);
    ASSERT_EQ(run.exitCode, 0) << program.toStdString() << ": " << run.errors.toStdString();
}

// Capture date and IPTC-IIM as exiv2 stamps them.
void stampWithExiv2(const QString& path)
{
    runOrFail(QStringLiteral("exiv2"),
              {QStringLiteral("-M"), QStringLiteral("set Exif.Photo.DateTimeOriginal 2023:07:14 18:22:03"),
               QStringLiteral("-M"), QStringLiteral("set Exif.Image.Artist Ana Lund"), QStringLiteral("-M"),
               QStringLiteral("set Iptc.Application2.City Bergen"), QStringLiteral("-M"),
               QStringLiteral("add Iptc.Application2.Keywords harbour"), path});
}

// The same as ExifTool writes them (big-endian EXIF).
void stampWithExifTool(const QString& path)
{
    runOrFail(QStringLiteral("exiftool"),
              {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
               QStringLiteral("-EXIF:DateTimeOriginal=2023:07:14 18:22:03"), QStringLiteral("-EXIF:Artist=Ana Lund"),
               QStringLiteral("-IPTC:City=Bergen"), QStringLiteral("-IPTC:Keywords=harbour"), path});
}

// What ExifTool reads from each of `paths`, all at once (binary values as
// base64, -n values).
std::vector<QJsonObject> exifToolTags(const QStringList& paths)
{
    const PeerRun run = runPeer(QStringLiteral("exiftool"),
                                QStringList{QStringLiteral("-a"), QStringLiteral("-G1"), QStringLiteral("-n"),
                                            QStringLiteral("-b"), QStringLiteral("-j")} +
                                    paths);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    std::vector<QJsonObject> result;
    for (const QJsonValue& file : QJsonDocument::fromJson(run.output).array())
        result.push_back(file.toObject());
    EXPECT_EQ(result.size(), std::size_t(paths.size()));
    result.resize(std::size_t(paths.size()));
    return result;
}

// Everything but the XMP, the file system's facts and the positions of
// image data a rewrite may move (ExifTool gives a secondary image's start
// from the beginning of the file).
QStringList nonXMPMetadata(const QJsonObject& tags)
{
    QStringList lines;
    for (auto tag = tags.begin(); tag != tags.end(); ++tag) {
        const QString key = tag.key();
        const QString group = key.section(u':', 0, 0);
        if (key == u"SourceFile" || group.startsWith(u"XMP") || group == u"System" || group == u"File" ||
            group == u"ExifTool" || group == u"Composite" || key.endsWith(u"Offsets") || key.endsWith(u"Offset") ||
            key.endsWith(u"ByteCounts") || key.endsWith(u"MPImageStart"))
            continue;
        lines.append(key + u'=' +
                     QString::fromUtf8(QJsonDocument(QJsonArray{tag.value()}).toJson(QJsonDocument::Compact)));
    }
    lines.sort();
    return lines;
}

// The lines only one of `before` and `after` has, marked "-" and "+".
QStringList changes(const QStringList& before, const QStringList& after)
{
    QStringList result;
    for (const QString& line : before)
        if (!after.contains(line))
            result.append(u'-' + line);
    for (const QString& line : after)
        if (!before.contains(line))
            result.append(u'+' + line);
    return result;
}

bool containsTag(const QStringList& lines, const QString& key)
{
    return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(key + u'='); });
}

} // namespace

TEST(XMPMetaEmbeddedWrites, KeepEXIFIPTCAndICCOfJPEGPNGAndTIFF)
{
    if (!peerInstalled(QStringLiteral("exiftool")) || !peerInstalled(QStringLiteral("exiv2")))
        GTEST_SKIP() << "exiftool and exiv2 are needed";
    struct Case {
        const char* name;
        const char* fileName;
        std::function<QByteArray()> image;
        std::function<void(const QString&)> stamp;
        bool hasICC;
    };
    const Case cases[] = {
        {"preview JPEG without APP segments, stamped by exiv2", "preview.jpg", bareJPEG, stampWithExiv2, false},
        {"JFIF JPEG with ICC, stamped by exiv2", "photo.jpg", [] { return encoded(sampleImage(), "JPEG"); },
         stampWithExiv2, true},
        {"JFIF JPEG with ICC, stamped by ExifTool", "photo.jpeg", [] { return encoded(sampleImage(), "JPEG"); },
         stampWithExifTool, true},
        {"TIFF, stamped by exiv2", "scan.tif", [] { return encoded(sampleImage(), "TIFF"); }, stampWithExiv2, true},
        {"PNG, stamped by ExifTool", "render.png", [] { return encoded(sampleImage(), "PNG"); }, stampWithExifTool,
         true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        TempFolder folder;
        const QString original = folder.write(QString::fromLatin1(item.fileName), item.image());
        ASSERT_NO_FATAL_FAILURE(item.stamp(original));
        // A document of our own written into one copy; into another a first
        // document (the file has no XMP to read), then the one read back
        // from it, changed.
        const QString fresh = folder.filePath(QStringLiteral("fresh-") + QString::fromLatin1(item.fileName));
        const QString updated = folder.filePath(QStringLiteral("updated-") + QString::fromLatin1(item.fileName));
        ASSERT_TRUE(QFile::copy(original, fresh));
        ASSERT_TRUE(QFile::copy(original, updated));

        auto meta = XMPMeta::init();
        ASSERT_TRUE(meta);
        ASSERT_TRUE(meta->setIntProperty(4, XMPNamespace::xmp, "Rating"));
        ASSERT_NO_THROW(meta->write(QUrl::fromLocalFile(fresh)));
        for (const int rating : {2, 5}) {
            std::shared_ptr<XMPMeta> read = XMPMeta::initWithFilePath(updated);
            if (rating == 2) {
                ASSERT_FALSE(read) << "the file has no XMP yet";
                read = XMPMeta::init();
                ASSERT_TRUE(read->setStringProperty("Blue", XMPNamespace::xmp, "Label"));
            } else {
                // The second write starts from what the first wrote.
                ASSERT_TRUE(read);
                EXPECT_EQ(read->intProperty(XMPNamespace::xmp, "Rating"), 2);
                EXPECT_EQ(read->stringProperty(XMPNamespace::xmp, "Label"), QString("Blue"));
            }
            ASSERT_TRUE(read->setIntProperty(rating, XMPNamespace::xmp, "Rating"));
            ASSERT_NO_THROW(read->write(QUrl::fromLocalFile(updated)));
        }

        const std::vector<QJsonObject> tags = exifToolTags({original, fresh, updated});
        const QStringList before = nonXMPMetadata(tags[0]);
        ASSERT_TRUE(containsTag(before, QStringLiteral("ExifIFD:DateTimeOriginal")));
        ASSERT_TRUE(containsTag(before, QStringLiteral("IFD0:Artist")));
        ASSERT_TRUE(containsTag(before, QStringLiteral("IPTC:City")));
        if (item.hasICC) {
            ASSERT_TRUE(containsTag(before, QStringLiteral("ICC_Profile:ProfileDescription")));
        }
        EXPECT_EQ(changes(before, nonXMPMetadata(tags[1])), QStringList());
        EXPECT_EQ(changes(before, nonXMPMetadata(tags[2])), QStringList());
        EXPECT_EQ(tags[1]["XMP-xmp:Rating"].toInt(), 4);
        EXPECT_EQ(tags[2]["XMP-xmp:Rating"].toInt(), 5);
        EXPECT_EQ(tags[2]["XMP-xmp:Label"].toString(), "Blue");
        // The packet holds what was written, not copies of the EXIF and
        // IPTC-IIM values.
        for (const QJsonObject& written : {tags[1], tags[2]}) {
            EXPECT_FALSE(written.contains("XMP-exif:DateTimeOriginal"));
            EXPECT_FALSE(written.contains("XMP-photoshop:City"));
        }
    }
}

// The toolkit's WebP handler wrote its extended header over the image
// data, and could not read a WebP whose EXIF ExifTool had written.
TEST(XMPMetaEmbeddedWrites, WebPKeepsItsImageAndEXIF)
{
    if (!peerInstalled(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool is needed";
    if (!QImageWriter::supportedImageFormats().contains("webp"))
        GTEST_SKIP() << "no WebP image format plugin";
    const auto stampArtist = [](const QString& path) {
        runOrFail(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                               QStringLiteral("-EXIF:Artist=Ana Lund"), path});
    };
    QImage plain(32, 24, QImage::Format_RGB32);
    plain.fill(Qt::darkCyan);
    struct Case {
        const char* name;
        QImage image;
        bool withEXIF;
    };
    const Case cases[] = {
        {"simple WebP (one image chunk)", plain, false},
        {"extended WebP (with ICC)", sampleImage(), false},
        {"WebP with EXIF", sampleImage(), true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        TempFolder folder;
        const QString path = folder.write(QStringLiteral("image.webp"), encoded(item.image, "WEBP"));
        if (item.withEXIF) {
            ASSERT_NO_FATAL_FAILURE(stampArtist(path));
        }
        for (const int rating : {2, 5}) {
            std::shared_ptr<XMPMeta> read = XMPMeta::initWithFilePath(path);
            ASSERT_EQ(read == nullptr, rating == 2);
            if (!read)
                read = XMPMeta::init();
            ASSERT_TRUE(read->setIntProperty(rating, XMPNamespace::xmp, "Rating"));
            ASSERT_NO_THROW(read->write(QUrl::fromLocalFile(path)));
        }
        EXPECT_EQ(QImage(path).size(), item.image.size());
        const QJsonObject tags = exifToolTags({path}).at(0);
        EXPECT_EQ(tags["XMP-xmp:Rating"].toInt(), 5);
        EXPECT_FALSE(tags.contains("ExifTool:Warning")) << tags["ExifTool:Warning"].toString().toStdString();
        EXPECT_FALSE(tags.contains("ExifTool:Error")) << tags["ExifTool:Error"].toString().toStdString();
        if (item.withEXIF) {
            EXPECT_EQ(tags["IFD0:Artist"].toString(), "Ana Lund");
        }
    }
}

TEST(XMPMetaEmbeddedWrites, KeepTheSecondaryImagesOfAJPEG)
{
    if (!peerInstalled(QStringLiteral("exiftool")) || !peerInstalled(QStringLiteral("exiv2")))
        GTEST_SKIP() << "exiftool and exiv2 are needed";
    TempFolder folder;
    const QByteArray secondary = bareJPEG();
    const QString path = folder.write(QStringLiteral("phone.jpg"), encoded(sampleImage(), "JPEG"));
    ASSERT_NO_FATAL_FAILURE(stampWithExiv2(path));
    folder.write(QStringLiteral("phone.jpg"), jpegWithSecondaryImage(readAll(path), secondary));
    const auto extractedSecondary = [&] {
        return runPeer(QStringLiteral("exiftool"),
                       {QStringLiteral("-b"), QStringLiteral("-MPImage2:PreviewImage"), path})
            .output;
    };
    ASSERT_EQ(extractedSecondary(), secondary);
    const QStringList before = nonXMPMetadata(exifToolTags({path})[0]);
    ASSERT_TRUE(containsTag(before, QStringLiteral("MPImage2:MPImageLength")));

    auto meta = XMPMeta::init();
    ASSERT_TRUE(meta->setIntProperty(5, XMPNamespace::xmp, "Rating"));
    ASSERT_NO_THROW(meta->write(QUrl::fromLocalFile(path)));

    const QJsonObject after = exifToolTags({path})[0];
    EXPECT_EQ(changes(before, nonXMPMetadata(after)), QStringList());
    EXPECT_EQ(after["XMP-xmp:Rating"].toInt(), 5);
    EXPECT_EQ(extractedSecondary(), secondary);
}

TEST(XMPMetaEmbeddedWrites, FailedWriteLeavesTheFileUnchanged)
{
    TempFolder folder;
    struct Case {
        const char* name;
        const char* fileName;
        QByteArray contents;
    };
    const Case cases[] = {
        {"garbage named as a JPEG", "garbage.jpg", QByteArray("\xFF\xD8\xFF garbage", 12)},
        {"TIFF header only", "header.tif", QByteArray("II*\0\x08\0\0\0", 8)},
        {"JPEG cut short in its first segment", "cut.jpg", encoded(sampleImage(), "JPEG").left(40)},
        {"empty PNG", "empty.png", QByteArray()},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const QString path = folder.write(QString::fromLatin1(item.fileName), item.contents);
        auto meta = XMPMeta::init();
        ASSERT_TRUE(meta->setIntProperty(3, XMPNamespace::xmp, "Rating"));
        EXPECT_ANY_THROW(meta->write(QUrl::fromLocalFile(path)));
        EXPECT_EQ(readAll(path), item.contents);
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              qsizetype(std::size(cases)));
}
