// Sidecars as other programs write them: attribute and element forms, other
// prefixes, several descriptions, byte-order marks, other encodings, legacy
// simple values and trailing padding all read as the same payload.

#include "Kestrum/xmp/XMPMeta.h"
#include "Kestrum/xmp/XMPPatchWriter.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"
#include "Kestrum/xmp/XMPPayloadReader.h"

#include "tests/Kestrum/bridges/MetadataPeers.h"
#include "tests/Kestrum/metadata/IPTCTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QStringConverter>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace vantrel::test;

namespace {

const QByteArray rdfOpen = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
                           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
const QByteArray rdfClose = "</rdf:RDF></x:xmpmeta>";

QByteArray wrapped(const QByteArray& packet)
{
    return "<?xpacket begin=\"\xef\xbb\xbf\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n" + packet + "\n<?xpacket end=\"w\"?>";
}

// Rating 3, label Red, keywords harbour and boats, title "Dawn" with a
// German variant, city Bergen and creator Ana Lund, in the element form.
const QByteArray elementForm =
    rdfOpen +
    "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\">"
    "<xmp:Rating>3</xmp:Rating><xmp:Label>Red</xmp:Label><photoshop:City>Bergen</photoshop:City>"
    "<dc:subject><rdf:Bag><rdf:li>harbour</rdf:li><rdf:li>boats</rdf:li></rdf:Bag></dc:subject>"
    "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Dawn</rdf:li><rdf:li xml:lang=\"de\">Morgen</rdf:li>"
    "</rdf:Alt></dc:title>"
    "<dc:creator><rdf:Seq><rdf:li>Ana Lund</rdf:li></rdf:Seq></dc:creator>"
    "</rdf:Description>" +
    rdfClose;

QByteArray utf16(const QByteArray& utf8, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder(QString::fromUtf8(utf8));
}

XMPPayload expectedPayload()
{
    XMPPayload payload;
    payload.workflow.rating = 3;
    payload.workflow.label = ColorLabel::red;
    payload.iptcCore.city = "Bergen";
    payload.iptcCore.keywords = std::vector<QString>{"harbour", "boats"};
    payload.iptcCore.title = AltLang{"Dawn", QHash<QString, QString>{{"de", "Morgen"}}};
    payload.iptcCore.creatorNames = std::vector<QString>{"Ana Lund"};
    return payload;
}

} // namespace

TEST(XMPForeignSidecars, EveryCommonFormReadsAsTheSamePayload)
{
    struct Case {
        const char* name;
        QByteArray contents;
    };
    const Case cases[] = {
        {"element form, no wrapper", elementForm},
        {"element form in a packet wrapper", wrapped(elementForm)},
        {"simple values as attributes, other prefixes",
         rdfOpen +
             "<rdf:Description rdf:about=\"uuid:faf5bdd5-ba3d-11da-ad31-d33d75182f1b\""
             " xmlns:xap=\"http://ns.adobe.com/xap/1.0/\" xmlns:d=\"http://purl.org/dc/elements/1.1/\""
             " xmlns:ps=\"http://ns.adobe.com/photoshop/1.0/\" xap:Rating=\"3\" xap:Label=\"Red\" ps:City=\"Bergen\">"
             "<d:subject><rdf:Bag><rdf:li>harbour</rdf:li><rdf:li>boats</rdf:li></rdf:Bag></d:subject>"
             "<d:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Dawn</rdf:li><rdf:li xml:lang=\"de\">Morgen</rdf:li>"
             "</rdf:Alt></d:title><d:creator><rdf:Seq><rdf:li>Ana Lund</rdf:li></rdf:Seq></d:creator>"
             "</rdf:Description>" +
             rdfClose},
        {"one description per namespace",
         rdfOpen +
             "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:Rating=\"3\">"
             "<xmp:Label>Red</xmp:Label></rdf:Description>"
             "<rdf:Description rdf:about=\"\" xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\">"
             "<photoshop:City>Bergen</photoshop:City></rdf:Description>"
             "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
             "<dc:subject><rdf:Bag><rdf:li>harbour</rdf:li><rdf:li>boats</rdf:li></rdf:Bag></dc:subject>"
             "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Dawn</rdf:li><rdf:li xml:lang=\"de\">Morgen</rdf:li>"
             "</rdf:Alt></dc:title><dc:creator><rdf:Seq><rdf:li>Ana Lund</rdf:li></rdf:Seq></dc:creator>"
             "</rdf:Description>" +
             rdfClose},
        {"byte-order mark before the wrapper", "\xef\xbb\xbf" + wrapped(elementForm)},
        {"byte-order mark before a bare packet", "\xef\xbb\xbf" + elementForm},
        {"XML declaration and CRLF line ends",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + QByteArray(elementForm).replace("><", ">\r\n<")},
        {"UTF-16 little endian", utf16(elementForm, QStringConverter::Utf16LE)},
        {"UTF-16 big endian in a wrapper", utf16(wrapped(elementForm), QStringConverter::Utf16BE)},
        {"padding and NUL bytes after the packet", wrapped(elementForm) + QByteArray(2048, ' ') + QByteArray(16, '\0')},
        {"lower-case language tag kept, upper-case one folded",
         QByteArray(elementForm).replace("xml:lang=\"de\"", "xml:lang=\"DE\"")},
    };
    TempFolder folder;
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.write(QStringLiteral("photo%1.xmp").arg(++index), c.contents);
        auto meta = XMPMeta::initWithFilePath(path);
        ASSERT_TRUE(meta);
        EXPECT_EQ(readXMPPayload(*meta), expectedPayload());
    }
}

// Values that some programs write in simpler forms than the standard's.
TEST(XMPForeignSidecars, LegacySimpleValuesBecomeTheirArrays)
{
    TempFolder folder;
    const QString path = folder.write(
        "legacy.xmp", rdfOpen +
                          "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
                          " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">"
                          "<dc:title>Dawn</dc:title><dc:subject>harbour</dc:subject><dc:creator>Ana Lund</dc:creator>"
                          "<xmp:Rating>3.0</xmp:Rating></rdf:Description>" +
                          rdfClose);
    auto meta = XMPMeta::initWithFilePath(path);
    ASSERT_TRUE(meta);
    const XMPPayload payload = readXMPPayload(*meta);
    EXPECT_EQ(payload.iptcCore.title, (AltLang{"Dawn", std::nullopt}));
    EXPECT_EQ(payload.iptcCore.keywords, std::vector<QString>{"harbour"});
    EXPECT_EQ(payload.iptcCore.creatorNames, std::vector<QString>{"Ana Lund"});
    EXPECT_EQ(payload.workflow.rating, 3);
}

// A language alternative of a default text and a single translation: the
// toolkit's parser alone would give the translation the default's text.
TEST(XMPForeignSidecars, ASingleTranslationKeepsItsOwnText)
{
    const auto translated = [](const QString& text, const QString& language, const QString& translation) {
        return AltLang{text, QHash<QString, QString>{{language, translation}}};
    };
    const auto shown = [](const AltLang& name) {
        IPTCLocation location;
        location.locationName = name;
        return location;
    };
    XMPPayload payload;
    payload.iptcCore.title = translated("Dawn", "de", "Morgen");
    // A translation that reads like the default stays as it is.
    payload.iptcCore.description = translated("Calm sea", "en", "Calm sea");
    // Markup characters, tab and line ends, letters beyond ASCII and a region
    // in the tag.
    payload.iptcCore.copyrightNotice = translated(QString::fromUtf8("\u00a9 Ana & Bo"), "en-GB",
                                                  QString::fromUtf8("Rights <\u00e5> & \u2600\tterms\r\nline two"));
    payload.iptcCore.headline = QString::fromUtf8("Fj\u00f8rd \u2013 \U0001F305");
    // Equal defaults with different translations keep each its own, a
    // translation like its default among them.
    payload.iptcExtension.locationsShown = std::vector<IPTCLocation>{shown(translated("Harbour", "de", "Harbour")),
                                                                     shown(translated("Harbour", "de", "Hafen")),
                                                                     shown(translated("Harbour", "de", "Hafenbecken"))};

    TempFolder folder;
    const QString jpeg = folder.filePath("photo.jpg");
    ASSERT_NO_FATAL_FAILURE(makeJPEG(jpeg));
    for (const QString& path : {folder.filePath("photo.xmp"), jpeg}) {
        SCOPED_TRACE(path.toStdString());
        auto meta = XMPMeta::init();
        ASSERT_TRUE(meta);
        applyPatch(*meta, XMPPayloadPatch::difference(XMPPayload{}, payload, false));
        ASSERT_NO_THROW(meta->write(QUrl::fromLocalFile(path)));
        auto reread = XMPMeta::initWithFilePath(path);
        ASSERT_TRUE(reread);
        EXPECT_EQ(readXMPPayload(*reread), payload);
    }
    auto parsed = XMPMeta::initWithData(*XMPMeta::initWithFilePath(jpeg)->serialize());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(readXMPPayload(*parsed), payload);
}

// Another program's translated title survives a rating written by us.
TEST(XMPForeignSidecars, ARatingWriteKeepsAnotherProgramsSingleTranslation)
{
    TempFolder folder;
    const QString sidecar = folder.filePath("photo.xmp");
    const PeerRun run = runPeer("exiftool", {"-q", "-XMP-dc:Title=Dawn", "-XMP-dc:Title-de=Morgen", "-o", sidecar});
    ASSERT_TRUE(QFile::exists(sidecar)) << run.errors.toStdString();

    auto meta = XMPMeta::initWithFilePath(sidecar);
    ASSERT_TRUE(meta);
    XMPPayloadPatch patch;
    patch.workflow.rating = XMPPatchValue<std::int64_t>::set(4);
    applyPatch(*meta, patch);
    ASSERT_NO_THROW(meta->write(QUrl::fromLocalFile(sidecar)));

    const QJsonObject after = exifToolXMP(sidecar);
    EXPECT_EQ(after.value("XMP-xmp:Rating").toInt(), 4);
    EXPECT_EQ(after.value("XMP-dc:Title").toString(), "Dawn");
    EXPECT_EQ(after.value("XMP-dc:Title-de").toString(), "Morgen");
}
