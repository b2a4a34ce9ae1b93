#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/metadata/EXIFPropertyReader.h"
#include "Kestrum/xmp/XMPMeta.h"
#include "Kestrum/xmp/XMPMetaWriteError.h"

#include "tests/Kestrum/bridges/MetadataPeers.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace vantrel::test;

namespace {

const QByteArray ratingPacket =
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"><xmp:Rating>2</xmp:Rating>"
    "</rdf:Description></rdf:RDF></x:xmpmeta>";

// A document with one property of every kind the metadata model writes.
std::shared_ptr<XMPMeta> fullDocument()
{
    auto meta = XMPMeta::init();
    EXPECT_TRUE(meta);
    EXPECT_TRUE(meta->setIntProperty(4, XMPNamespace::xmp, "Rating"));
    EXPECT_TRUE(meta->setStringProperty("Blue", XMPNamespace::xmp, "Label"));
    EXPECT_TRUE(meta->setBoolProperty(true, XMPNamespace::vantrel, "Flagged"));
    EXPECT_TRUE(meta->setDoubleProperty(0.5, XMPNamespace::vantrel, "StackPosition"));
    EXPECT_TRUE(meta->setDateProperty(QDateTime(QDate(2024, 5, 1), QTime(8, 0, 5, 250), QTimeZone::utc()),
                                      XMPNamespace::xmp, "ModifyDate"));
    EXPECT_TRUE(meta->setDateStringProperty("2024-05-01T10:00:05+02:00", XMPNamespace::photoshop, "DateCreated"));
    EXPECT_TRUE(meta->setStringArray({"harbour", "boats"}, XMPNamespace::dc, "subject", XMPArrayKind::unordered));
    EXPECT_TRUE(meta->setStringArray({"Ana Lund"}, XMPNamespace::dc, "creator", XMPArrayKind::ordered));
    for (auto [language, value] : {std::pair{"x-default", "Harbour at dawn"}, {"de", "Hafen"}, {"fr", "Port"}})
        EXPECT_TRUE(meta->appendLocalizedTextItem(value, XMPNamespace::dc, "title", language));
    EXPECT_TRUE(meta->setStringProperty("Bergen", XMPNamespace::iptcCore, "CreatorContactInfo/Iptc4xmpCore:CiAdrCity"));
    EXPECT_TRUE(meta->appendStructArrayItem(XMPNamespace::iptcExtension, "LocationShown", XMPArrayKind::unordered));
    EXPECT_TRUE(meta->setStringProperty("Bryggen", XMPNamespace::iptcExtension, "LocationShown[1]/Iptc4xmpExt:Sublocation"));
    return meta;
}

void expectFullDocument(const XMPMeta& meta)
{
    EXPECT_EQ(meta.intProperty(XMPNamespace::xmp, "Rating"), 4);
    EXPECT_EQ(meta.stringProperty(XMPNamespace::xmp, "Label"), QString("Blue"));
    EXPECT_EQ(meta.boolProperty(XMPNamespace::vantrel, "Flagged"), true);
    EXPECT_EQ(meta.doubleProperty(XMPNamespace::vantrel, "StackPosition"), 0.5);
    EXPECT_EQ(meta.dateProperty(XMPNamespace::xmp, "ModifyDate"),
              QDateTime(QDate(2024, 5, 1), QTime(8, 0, 5, 250), QTimeZone::utc()));
    EXPECT_EQ(meta.dateProperty(XMPNamespace::photoshop, "DateCreated"),
              QDateTime(QDate(2024, 5, 1), QTime(8, 0, 5), QTimeZone::utc()));
    EXPECT_EQ(meta.stringArray(XMPNamespace::dc, "subject"), QStringList({"harbour", "boats"}));
    EXPECT_EQ(meta.stringArray(XMPNamespace::dc, "creator"), QStringList({"Ana Lund"}));
    EXPECT_EQ(meta.localizedTextItems(XMPNamespace::dc, "title"),
              (std::vector<XMPLocalizedTextItem>{{"x-default", "Harbour at dawn"}, {"de", "Hafen"}, {"fr", "Port"}}));
    EXPECT_EQ(meta.stringProperty(XMPNamespace::iptcCore, "CreatorContactInfo/Iptc4xmpCore:CiAdrCity"),
              QString("Bergen"));
    EXPECT_EQ(meta.stringProperty(XMPNamespace::iptcExtension, "LocationShown[1]/Iptc4xmpExt:Sublocation"),
              QString("Bryggen"));
}

void expectPeerReadsFullDocument(const QString& path)
{
    const QJsonObject tags = exifToolXMP(path);
    EXPECT_EQ(tags["XMP-xmp:Rating"].toInt(), 4);
    EXPECT_EQ(tags["XMP-xmp:Label"].toString(), "Blue");
    EXPECT_EQ(tags["XMP-vantrel:Flagged"], QJsonValue(true));
    EXPECT_EQ(tags["XMP-dc:Subject"].toArray(), QJsonArray({"harbour", "boats"}));
    EXPECT_EQ(tags["XMP-dc:Creator"].toArray(), QJsonArray({"Ana Lund"}));
    EXPECT_EQ(tags["XMP-dc:Title"].toString(), "Harbour at dawn");
    EXPECT_EQ(tags["XMP-dc:Title-de"].toString(), "Hafen");
    EXPECT_EQ(tags["XMP-dc:Title-fr"].toString(), "Port");
    EXPECT_EQ(tags["XMP-iptcCore:CreatorContactInfo"].toObject()["CiAdrCity"].toString(), "Bergen");
    EXPECT_EQ(tags["XMP-iptcExt:LocationShown"].toArray().first().toObject()["Sublocation"].toString(), "Bryggen");

    // The raw date texts as stored.
    const auto raw = exiv2RawXMP(path);
    EXPECT_EQ(raw.value("Xmp.xmp.ModifyDate"), "2024-05-01T08:00:05.25Z");
    EXPECT_EQ(raw.value("Xmp.photoshop.DateCreated"), "2024-05-01T10:00:05+02:00");
}

} // namespace

TEST(XMPMetaFiles, EmbeddedXMPRoundTripsThroughAJPEG)
{
    TempFolder folder;
    const QString path = folder.filePath("photo.jpg");
    ASSERT_NO_FATAL_FAILURE(makeJPEG(path));
    auto meta = fullDocument();
    ASSERT_NO_THROW(meta->write(QUrl::fromLocalFile(path))) << XMPMeta::lastErrorMessage().value_or("").toStdString();
    EXPECT_EQ(XMPMeta::lastErrorMessage(), std::nullopt);

    expectPeerReadsFullDocument(path);
    auto reread = XMPMeta::initWithFilePath(path);
    ASSERT_TRUE(reread);
    expectFullDocument(*reread);
    EXPECT_FALSE(QFile::exists(folder.filePath("photo.xmp")));
}

// The details reader takes the embedded packet from the same exiv2 pass that
// reads the EXIF: it must be the packet as stored, not exiv2's re-encoding
// (which reorders language alternatives).
TEST(XMPMetaFiles, EmbeddedPacketReadWithTheEXIFIsTheStoredOne)
{
    TempFolder folder;
    const QString path = folder.filePath("photo.jpg");
    ASSERT_NO_FATAL_FAILURE(makeJPEG(path));
    ASSERT_NO_THROW(fullDocument()->write(QUrl::fromLocalFile(path)));

    const auto read = readEXIFPropertiesWithXMPPacket(path);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->xmpPacket);
    auto reread = XMPMeta::initWithData(*read->xmpPacket);
    ASSERT_TRUE(reread);
    expectFullDocument(*reread);
}

TEST(XMPMetaFiles, SidecarRoundTripsInAnyLetterCase)
{
    TempFolder folder;
    auto meta = fullDocument();
    for (const char* name : {"photo.xmp", "PHOTO.XMP"}) {
        SCOPED_TRACE(name);
        const QString path = folder.filePath(name);
        ASSERT_NO_THROW(meta->write(QUrl::fromLocalFile(path)));
        const QByteArray content = readAll(path);
        EXPECT_TRUE(content.startsWith("<?xpacket begin="));
        EXPECT_TRUE(content.trimmed().endsWith("<?xpacket end=\"w\"?>"));
        expectPeerReadsFullDocument(path);
        auto reread = XMPMeta::initWithFilePath(path);
        ASSERT_TRUE(reread);
        expectFullDocument(*reread);
    }
}

TEST(XMPMetaFiles, ReadsWhatThePeerWrote)
{
    TempFolder folder;
    const QString path = folder.filePath("peer.jpg");
    ASSERT_NO_FATAL_FAILURE(makeJPEG(path));
    const PeerRun run = runPeer("exiftool", {"-overwrite_original", "-XMP-xmp:Rating=5", "-XMP-dc:Subject=sea",
                                             "-XMP-dc:Subject=sky", "-XMP-dc:Description=Calm", "-XMP-dc:Description-de=Ruhig",
                                             "-XMP-dc:Description-it=Calmo", "-XMP-photoshop:DateCreated=2023:08:09 17:45:00-04:00",
                                             "-XMP-xmp:CreateDate=2023:08:09", path});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    auto meta = XMPMeta::initWithFilePath(path);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->intProperty(XMPNamespace::xmp, "Rating"), 5);
    EXPECT_EQ(meta->stringArray(XMPNamespace::dc, "subject"), QStringList({"sea", "sky"}));
    EXPECT_EQ(meta->localizedText(XMPNamespace::dc, "description", "", "x-default"), QString("Calm"));
    EXPECT_EQ(meta->localizedText(XMPNamespace::dc, "description", "", "it"), QString("Calmo"));
    EXPECT_EQ(meta->dateProperty(XMPNamespace::photoshop, "DateCreated"),
              QDateTime(QDate(2023, 8, 9), QTime(21, 45), QTimeZone::utc()));
    EXPECT_EQ(meta->dateProperty(XMPNamespace::xmp, "CreateDate"), std::nullopt); // a day without a time
    EXPECT_EQ(meta->dateStringProperty(XMPNamespace::xmp, "CreateDate"), QString("2023-08-09"));
}

TEST(XMPMetaFiles, OpeningGivesNothingWhereThereIsNoXMP)
{
    TempFolder folder;
    const QString plain = folder.filePath("plain.jpg");
    ASSERT_NO_FATAL_FAILURE(makeJPEG(plain));
    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {"JPEG without XMP", plain},
        {"empty sidecar", folder.write("empty.xmp", {})},
        {"malformed sidecar", folder.write("broken.xmp", "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF")},
        {"sidecar of garbage", folder.write("garbage.xmp", QByteArray("\x00\x01\x02\xff\xfe", 5))},
        {"garbage named as a JPEG", folder.write("garbage.jpg", "\xff\xd8\xff garbage")},
        {"a bare packet in another file type", folder.write("packet.txt", ratingPacket)},
        {"missing file", folder.filePath("missing.jpg")},
        {"empty path", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XMPMeta::initWithFilePath(c.path), nullptr);
    }
    // A sidecar without packet wrapper is read whole.
    auto bare = XMPMeta::initWithFilePath(folder.write("bare.Xmp", ratingPacket));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->intProperty(XMPNamespace::xmp, "Rating"), 2);
}

TEST(XMPMetaFiles, WritingAFormatWithoutHandlerThrowsAndSaysWhy)
{
    TempFolder folder;
    const QString path = folder.write("notes.txt", "notes\n");
    auto meta = fullDocument();
    EXPECT_THROW(meta->write(QUrl::fromLocalFile(path)), XMPMetaWriteError);
    EXPECT_EQ(XMPMeta::lastErrorMessage(), QString("XMP toolkit could not open the file for update"));
    EXPECT_EQ(XMPMeta::lastErrorCode(), 0);
    EXPECT_EQ(readAll(path), "notes\n");
    EXPECT_FALSE(QFile::exists(folder.filePath("notes.xmp")));

    EXPECT_THROW(meta->write(QUrl()), XMPMetaWriteError);
    EXPECT_EQ(XMPMeta::lastErrorMessage(), QString("XMP write requires metadata and a destination path"));
    EXPECT_THROW(meta->write(QUrl::fromLocalFile(folder.filePath("missing/photo.xmp"))), XMPMetaWriteError);
    EXPECT_EQ(XMPMeta::lastErrorCode(), ENOENT);
    EXPECT_TRUE(XMPMeta::lastErrorMessage().value_or("").startsWith("Could not open XMP sidecar for writing: "));
}

TEST(XMPMetaFiles, HEIFFamilyGoesThroughTheImageMetadataLayer)
{
    TempFolder folder;
    const QString tagged = folder.filePath("tagged.jpg");
    ASSERT_NO_FATAL_FAILURE(makeJPEG(tagged));
    ASSERT_NO_THROW(fullDocument()->write(QUrl::fromLocalFile(tagged)));
    const QByteArray bytes = readAll(tagged);

    if (!peerInstalled(QStringLiteral("heif-enc")))
        GTEST_SKIP() << "heif-enc (libheif-examples) is not installed";
    const QString png = folder.filePath("source.png");
    ASSERT_TRUE(QImage(32, 32, QImage::Format_RGB32).save(png));
    const QString heic = folder.filePath("photo.HEIC");
    const PeerRun encoded = runPeer(QStringLiteral("heif-enc"), {QStringLiteral("-o"), heic, png});
    ASSERT_EQ(encoded.exitCode, 0) << encoded.errors.toStdString();

    // A fresh HEIC has no packet; writing embeds one (ExifTool writes HEIF,
    // exiv2 does not) that both we and ExifTool read back.
    EXPECT_EQ(XMPMeta::initWithFilePath(heic), nullptr);
    ASSERT_NO_THROW(fullDocument()->write(QUrl::fromLocalFile(heic)));
    EXPECT_FALSE(QFile::exists(heic + ".xmp"));
    EXPECT_EQ(exifToolXMP(heic).value("XMP-xmp:Rating").toInt(), 4);
    const auto readBack = XMPMeta::initWithFilePath(heic);
    ASSERT_TRUE(readBack);
    EXPECT_EQ(readBack->intProperty(XMPNamespace::xmp, "Rating"), 4);

    // JPEG content under a HEIF name is not written into: both writers
    // refuse, the file is untouched.
    const QString impostor = folder.write("impostor.heif", bytes);
    EXPECT_ANY_THROW(fullDocument()->write(QUrl::fromLocalFile(impostor)));
    EXPECT_EQ(readAll(impostor), bytes);

    // Look-alike extensions are the toolkit's.
    for (const char* name : {"photo.heics", "photo.avif"}) {
        SCOPED_TRACE(name);
        auto meta = XMPMeta::initWithFilePath(folder.write(name, bytes));
        ASSERT_TRUE(meta);
        EXPECT_EQ(meta->intProperty(XMPNamespace::xmp, "Rating"), 4);
    }
}
