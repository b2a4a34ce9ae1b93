// Packets from files and sidecars that others made: the bridge must refuse
// or read them without crashing, hanging, expanding entities or reading
// other files.

#include "Kestrum/bridges/XMPBridge.h"
#include "Kestrum/bridges/XMPNamespaces.h"

#include "tests/Kestrum/bridges/BridgeTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <random>
#include <string>

using namespace kestrum;
using namespace vantrel::test;

namespace {

std::string repeated(const std::string& piece, int times)
{
    std::string result;
    result.reserve(piece.size() * std::size_t(times));
    for (int i = 0; i < times; ++i)
        result += piece;
    return result;
}

// A structure nested `levels` deep inside xmp:Deep (two elements a level).
std::string nestedPacket(int levels)
{
    return packetWith("<xmp:Deep>" + repeated("<rdf:Description><xmp:D>", levels) + "x" +
                      repeated("</xmp:D></rdf:Description>", levels) + "</xmp:Deep><xmp:Rating>2</xmp:Rating>");
}

const char controlCharacters[] = "<xmp:Label>a\0b\x01\x1f"
                                 "c</xmp:Label><xmp:Rating>4</xmp:Rating>";

const char binaryJunk[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR<<<>>>\xff\xd8";

const char* const entityBomb = "<?xml version=\"1.0\"?>\n"
                               "<!DOCTYPE x:xmpmeta [\n"
                               " <!ENTITY a \"aaaaaaaaaa\">\n"
                               " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                               " <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                               " <!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n"
                               " <!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
                               " <!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">\n"
                               " <!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">\n"
                               " <!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">\n"
                               "]>\n";

// Two megabytes of bytes like compressed image data.
QByteArray imageData()
{
    std::mt19937 random(7);
    QByteArray bytes(2 * 1024 * 1024, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random() & 0xff);
    return bytes;
}

} // namespace

TEST(XMPBridgeHostileInput, RefusesDeclarationsNestingAndMalformedText)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"entity expansion bomb", std::string(entityBomb) + packetWith("<xmp:Label>&h;</xmp:Label>")},
        {"external entity", "<!DOCTYPE x:xmpmeta [<!ENTITY leak SYSTEM \"file:///etc/passwd\">]>" +
                                packetWith("<xmp:Label>&leak;</xmp:Label><xmp:Rating>3</xmp:Rating>")},
        {"external entity inside the packet wrapper", "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                                                      "<!DOCTYPE x [<!ENTITY leak SYSTEM \"file:///etc/passwd\">]>" +
                                                          packetWith("<xmp:Label>&leak;</xmp:Label>") +
                                                          "<?xpacket end=\"w\"?>"},
        {"harmless declaration", "<!DOCTYPE x:xmpmeta>" + packetWith("<xmp:Rating>3</xmp:Rating>")},
        {"structures nested 100000 deep", nestedPacket(100000)},
        {"arrays nested 100000 deep", packetWith("<dc:subject>" + repeated("<rdf:Bag><rdf:li>", 100000) + "x" +
                                                 repeated("</rdf:li></rdf:Bag>", 100000) + "</dc:subject>")},
        {"nesting hidden from a naive count by quoted '>'",
         packetWith("<dc:subject>" + repeated("<rdf:Bag a=\"/>\"><rdf:li b='/>'>", 100000) + "x" +
                    repeated("</rdf:li></rdf:Bag>", 100000) + "</dc:subject>")},
        {"control character reference", packetWith("<xmp:Label>a&#1;b</xmp:Label>")},
        {"mismatched end tag", packetWith("<xmp:Label>a</xmp:Rating>")},
        {"binary junk", std::string(binaryJunk, sizeof binaryJunk - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parsePacket(c.bytes), nullptr);
    }
}

TEST(XMPBridgeHostileInput, ReadsWhatParsesOfOddButWellFormedPackets)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> rating;
        std::optional<std::string> label;
    };
    const Case cases[] = {
        {"wrong root element", "<foo><xmp:Rating xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">3</xmp:Rating></foo>",
         std::nullopt, std::nullopt},
        {"bare RDF without xmpmeta",
         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\""
         " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:Rating=\"5\"/></rdf:RDF>",
         "5", std::nullopt},
        {"NUL and control characters in a value",
         packetWith(std::string(controlCharacters, sizeof controlCharacters - 1)), "4", "a b  c"},
        {"invalid UTF-8 in a value",
         packetWith("<xmp:Label>a\xff\xfe"
                    "b</xmp:Label><xmp:Rating>4</xmp:Rating>"),
         "4",
         "a\xc3\xbf\xc3\xbe"
         "b"},
        {"realistic nesting", nestedPacket(40), "2", std::nullopt},
        {"comments, instructions and character data do not count as nesting",
         packetWith(repeated("<!-- <a><b><c> --><?pi <d><e>?>", 300) + "<xmp:Label><![CDATA[" + repeated("<f>", 300) +
                    "]]></xmp:Label><xmp:Rating>1</xmp:Rating>"),
         "1", repeated("<f>", 300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeMeta meta = parsePacket(c.bytes);
        ASSERT_NE(meta, nullptr);
        EXPECT_EQ(propertyOf(meta.get(), XMPNamespace::xmp, "Rating"), c.rating);
        EXPECT_EQ(propertyOf(meta.get(), XMPNamespace::xmp, "Label"), c.label);
        // Whatever parsed serializes again.
        EXPECT_TRUE(takeText(xmpBridgeSerializeMeta(meta.get())));
    }
}

TEST(XMPBridgeHostileInput, HandlesLargePacketsAndArrays)
{
    const std::string fiftyMegabytes(50 * 1024 * 1024, 'A');
    BridgeMeta large =
        parsePacket(packetWith("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + fiftyMegabytes +
                               "</rdf:li></rdf:Alt></dc:description><xmp:Rating>2</xmp:Rating>"));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(propertyOf(large.get(), XMPNamespace::xmp, "Rating"), "2");
    EXPECT_EQ(takeText(xmpBridgeGetLocalizedText(large.get(), XMPNamespace::dc, "description", "", "x-default"))
                  .value_or("")
                  .size(),
              fiftyMegabytes.size());

    std::string items;
    for (int i = 1; i <= 20000; ++i)
        items += "<rdf:li>k" + std::to_string(i) + "</rdf:li>";
    BridgeMeta many = parsePacket(packetWith("<dc:subject><rdf:Bag>" + items + "</rdf:Bag></dc:subject>"));
    ASSERT_NE(many, nullptr);
    EXPECT_EQ(xmpBridgeCountArrayItems(many.get(), XMPNamespace::dc, "subject"), 20000);
    EXPECT_EQ(takeText(xmpBridgeGetArrayItem(many.get(), XMPNamespace::dc, "subject", 20000)), "k20000");
    EXPECT_EQ(xmpBridgeGetArrayItem(many.get(), XMPNamespace::dc, "subject", 20001), nullptr);
}

// A language alternative with thousands of languages, as a hostile file may
// hold and a write then puts back, is appended to in linear time.
// A named pipe among the files is no file to wait on.
TEST(XMPBridgeHostileInput, NamedPipesAreNotRead)
{
    TempFolder folder;
    for (const char* name : {"pipe.dat", "pipe.xmp"}) {
        SCOPED_TRACE(name);
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
        EXPECT_EQ(BridgeMeta(xmpBridgeReadFile(path.constData())), nullptr);
    }
}

TEST(XMPBridgeHostileInput, AppendsToLongLanguageAlternativesQuickly)
{
    BridgeMeta meta(xmpBridgeCreateMeta());
    constexpr int items = 5000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= items; ++i) {
        const std::string language = "x-lang" + std::to_string(i);
        ASSERT_TRUE(xmpBridgeAppendLocalizedTextItem(meta.get(), XMPNamespace::dc, "title", language.c_str(),
                                                     std::to_string(i).c_str()));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    ASSERT_EQ(xmpBridgeCountArrayItems(meta.get(), XMPNamespace::dc, "title"), items);
    for (const int index : {1, 2500, items}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(takeText(xmpBridgeGetArrayItemQualifier(meta.get(), XMPNamespace::dc, "title", index,
                                                          XMPNamespace::xml, "lang")),
                  "x-lang" + std::to_string(index));
        EXPECT_EQ(takeText(xmpBridgeGetArrayItem(meta.get(), XMPNamespace::dc, "title", index)), std::to_string(index));
    }
}

TEST(XMPBridgeHostileInput, LanguageAlternativesWithOddLanguages)
{
    BridgeMeta meta = parsePacket(packetWith("<dc:title><rdf:Alt>"
                                             "<rdf:li xml:lang=\"\">empty</rdf:li>"
                                             "<rdf:li xml:lang=\"EN-us\">upper</rdf:li>"
                                             "<rdf:li xml:lang=\"x-klingon-with-a-very-long-subtag\">long</rdf:li>"
                                             "<rdf:li xml:lang=\"de\">erste</rdf:li>"
                                             "<rdf:li xml:lang=\"de\">zweite</rdf:li>"
                                             "<rdf:li>none</rdf:li>"
                                             "</rdf:Alt></dc:title>"));
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(xmpBridgeCountArrayItems(meta.get(), XMPNamespace::dc, "title"), 6);
    struct Case {
        const char* generic;
        const char* specific;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"en", "en-US", "upper"},   // languages compare without letter case
        {"de", "de", "erste"},      // the first of two equal languages
        {"zz", "zz-\xff", "empty"}, // no match falls back to the first item
        {"", "", std::nullopt},     // no language to select with
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.specific);
        EXPECT_EQ(takeText(xmpBridgeGetLocalizedText(meta.get(), XMPNamespace::dc, "title", c.generic, c.specific)),
                  c.expected);
    }
    EXPECT_TRUE(takeText(xmpBridgeSerializeMeta(meta.get())));
}

// Files are read through the toolkit's packet scanner before the sidecar
// fallback: a wrapped packet goes to the toolkit's parser that way too.
TEST(XMPBridgeHostileInput, FilesWithDeclarationsOrDeepNestingAreNotRead)
{
    const auto wrapped = [](const std::string& packet) {
        return QByteArray::fromStdString("<?xpacket begin=\"\xef\xbb\xbf\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>" + packet +
                                         "<?xpacket end=\"w\"?>");
    };
    struct Case {
        const char* name;
        QByteArray contents;
        bool readable;
    };
    const Case cases[] = {
        {"leak.xmp",
         QByteArray("<!DOCTYPE x:xmpmeta [<!ENTITY leak SYSTEM \"file:///etc/passwd\">]>") +
             QByteArray::fromStdString(packetWith("<xmp:Label>&leak;</xmp:Label>")),
         false},
        {"leak-wrapped.xmp",
         wrapped("<!DOCTYPE x:xmpmeta [<!ENTITY leak SYSTEM \"file:///etc/passwd\">]>" +
                 packetWith("<xmp:Label>&leak;</xmp:Label>")),
         false},
        {"deep.xmp", QByteArray::fromStdString(nestedPacket(100000)), false},
        {"deep-wrapped.xmp", wrapped(nestedPacket(100000)), false},
        {"deep-wrapped.dat", wrapped(nestedPacket(100000)), false},
        {"shallow-wrapped.dat", wrapped(nestedPacket(40)), true},
        {"shallow-wrapped.xmp", wrapped(nestedPacket(40)), true},
        // Only the packets count: the image data around them is no markup,
        // however many '<' and '>' bytes it holds.
        {"shallow-wrapped-in-image-data.raf", imageData() + wrapped(nestedPacket(40)) + imageData(), true},
        {"deep-wrapped-in-image-data.raf", imageData() + wrapped(nestedPacket(100000)) + imageData(), false},
        {"second-packet-deep.dat", wrapped(nestedPacket(40)) + imageData() + wrapped(nestedPacket(100000)), false},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.write(c.name, c.contents);
        BridgeMeta meta(xmpBridgeReadFile(QFile::encodeName(path).constData()));
        EXPECT_EQ(meta != nullptr, c.readable);
        if (meta) {
            EXPECT_EQ(propertyOf(meta.get(), XMPNamespace::xmp, "Rating"), "2");
        }
    }
}
