#include "Kestrum/bridges/XMPBridge.h"
#include "Kestrum/bridges/XMPNamespaces.h"

#include "tests/Kestrum/bridges/BridgeTestSupport.h"
#include "tests/Kestrum/bridges/MetadataPeers.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace kestrum;
using namespace vantrel::test;

namespace {

const std::string ratingPacket = packetWith("<xmp:Rating>3</xmp:Rating>");

} // namespace

TEST(XMPBridgeStartUp, ConcurrentFirstUsersShareOneOutcome)
{
    std::vector<std::thread> threads;
    std::vector<char> outcomes(8, 0);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        threads.emplace_back([&outcomes, i] {
            outcomes[i] = xmpBridgeEnsureInitialized();
            BridgeMeta meta(xmpBridgeCreateMeta());
            outcomes[i] = outcomes[i] && meta != nullptr;
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (char outcome : outcomes)
        EXPECT_TRUE(outcome);
}

TEST(XMPBridgeStartUp, DocumentsOnDifferentThreadsDoNotInterfere)
{
    TempFolder folder;
    std::vector<std::thread> threads;
    std::vector<int> mismatches(6, 0);
    for (std::size_t t = 0; t < mismatches.size(); ++t) {
        const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("thread%1.xmp").arg(t)));
        threads.emplace_back([&mismatches, t, path] {
            for (int round = 0; round < 40; ++round) {
                const std::string value = std::to_string(t) + "-" + std::to_string(round);
                BridgeMeta meta(xmpBridgeCreateMeta());
                xmpBridgeSetProperty(meta.get(), XMPNamespace::xmp, "Label", value.c_str());
                xmpBridgeAppendLocalizedTextItem(meta.get(), XMPNamespace::dc, "title", "x-default", value.c_str());
                const auto packet = takeText(xmpBridgeSerializeMeta(meta.get()));
                BridgeMeta parsed = packet ? parsePacket(*packet) : nullptr;
                const bool written = xmpBridgeWriteFile(meta.get(), path.constData());
                BridgeMeta reread(xmpBridgeReadFile(path.constData()));
                if (!parsed || !written || !reread || propertyOf(parsed.get(), XMPNamespace::xmp, "Label") != value ||
                    propertyOf(reread.get(), XMPNamespace::xmp, "Label") != value)
                    ++mismatches[t];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int count : mismatches)
        EXPECT_EQ(count, 0);
}

TEST(XMPBridgeParse, RejectsWhatIsNoPacketWithoutRecordingOrCrashing)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::int64_t length;
    };
    const std::string garbage("\xff\xfe\x00\x01 binary \x7f", 13);
    const Case cases[] = {
        {"plain text", "hello", 5},
        {"unclosed elements", "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF", 45},
        {"binary garbage", garbage, std::int64_t(garbage.size())},
        {"zero length", ratingPacket, 0},
        {"negative length", ratingPacket, -1},
    };
    recordKnownError();
    const std::string before = lastBridgeMessage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xmpBridgeParseMeta(c.bytes.data(), c.length), nullptr);
    }
    EXPECT_EQ(xmpBridgeParseMeta(nullptr, 10), nullptr);
    EXPECT_EQ(lastBridgeMessage(), before);
}

TEST(XMPBridgeSerialize, WritesTheDefaultPacketThatParsesBack)
{
    BridgeMeta meta = parsePacket(ratingPacket);
    ASSERT_NE(meta, nullptr);
    ASSERT_TRUE(xmpBridgeSetProperty(meta.get(), XMPNamespace::vantrel, "Flagged", "True"));

    const auto packet = takeText(xmpBridgeSerializeMeta(meta.get()));
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->rfind("<?xpacket begin=", 0), 0u);
    EXPECT_NE(packet->find("<?xpacket end=\"w\"?>"), std::string::npos); // writeable
    // The default padding: some 2 KB of white space before the trailer.
    const auto metaEnd = packet->find("</x:xmpmeta>");
    ASSERT_NE(metaEnd, std::string::npos);
    const std::string padding = packet->substr(metaEnd + 12, packet->find("<?xpacket end") - metaEnd - 12);
    EXPECT_GE(padding.size(), 2000u);
    EXPECT_EQ(padding.find_first_not_of(" \n"), std::string::npos);
    // The application's namespace is written under its own prefix.
    EXPECT_NE(packet->find(std::string("xmlns:vantrel=\"") + XMPNamespace::vantrel + "\""), std::string::npos);
    EXPECT_NE(packet->find("vantrel:Flagged"), std::string::npos);

    BridgeMeta reparsed = parsePacket(*packet);
    ASSERT_NE(reparsed, nullptr);
    EXPECT_EQ(propertyOf(reparsed.get(), XMPNamespace::xmp, "Rating"), "3");
    EXPECT_EQ(propertyOf(reparsed.get(), XMPNamespace::vantrel, "Flagged"), "True");
    EXPECT_EQ(xmpBridgeSerializeMeta(nullptr), nullptr);
}

TEST(XMPBridgeSerialize, RecordsTheToolkitsRefusal)
{
    // An item of a language alternative without a language cannot be written.
    BridgeMeta meta(xmpBridgeCreateMeta());
    ASSERT_TRUE(xmpBridgeAppendArrayItem(meta.get(), XMPNamespace::dc, "title", "no language", 3));
    EXPECT_EQ(xmpBridgeSerializeMeta(meta.get()), nullptr);
    EXPECT_EQ(xmpBridgeLastErrorCode(), 203); // the toolkit's "bad XMP"
    EXPECT_EQ(lastBridgeMessage(), "XMP error");
}

TEST(XMPBridgeReadFile, FindsXMPInFilesAndSidecarsOnly)
{
    TempFolder folder;
    const QString jpegWithXMP = folder.filePath("tagged.jpg");
    ASSERT_NO_FATAL_FAILURE(makeJPEG(jpegWithXMP));
    ASSERT_EQ(runPeer("exiftool", {"-overwrite_original", "-XMP-xmp:Rating=3", jpegWithXMP}).exitCode, 0);
    const QString plainJPEG = folder.filePath("plain.jpg");
    ASSERT_NO_FATAL_FAILURE(makeJPEG(plainJPEG));

    struct Case {
        const char* name;
        QString path;
        std::optional<std::string> rating;
    };
    const Case cases[] = {
        {"JPEG with XMP (format handler)", jpegWithXMP, "3"},
        {"JPEG without XMP", plainJPEG, std::nullopt},
        {"sidecar with packet wrapper", folder.write("wrapped.xmp", QByteArray("<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>") +
                                                                    QByteArray::fromStdString(ratingPacket) +
                                                                    "<?xpacket end=\"w\"?>"),
         "3"},
        {"sidecar in capitals without wrapper", folder.write("bare.XMP", QByteArray::fromStdString(ratingPacket)), "3"},
        {"the same packet in another extension", folder.write("bare.txt", QByteArray::fromStdString(ratingPacket)),
         std::nullopt},
        {"empty sidecar", folder.write("empty.xmp", {}), std::nullopt},
        {"malformed sidecar", folder.write("broken.xmp", "<x:xmpmeta><rdf:RDF><unclosed"), std::nullopt},
        {"garbage with a JPEG extension", folder.write("garbage.jpg", "\xff\xd8 this is no JPEG"), std::nullopt},
        {"missing file", folder.filePath("missing.jpg"), std::nullopt},
        {"missing sidecar", folder.filePath("missing.xmp"), std::nullopt},
        {"folder", folder.path(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeMeta meta(xmpBridgeReadFile(QFile::encodeName(c.path).constData()));
        if (!c.rating) {
            EXPECT_EQ(meta, nullptr);
            continue;
        }
        ASSERT_NE(meta, nullptr);
        EXPECT_EQ(propertyOf(meta.get(), XMPNamespace::xmp, "Rating"), c.rating);
    }
    EXPECT_EQ(xmpBridgeReadFile(""), nullptr);
    EXPECT_EQ(xmpBridgeReadFile(nullptr), nullptr);
}

TEST(XMPBridgeReadFile, ReadsIPTCThatAFileHoldsOutsideXMP)
{
    // The format handler maps legacy IPTC into XMP: such a file has XMP.
    TempFolder folder;
    const QString path = folder.filePath("legacy.jpg");
    ASSERT_NO_FATAL_FAILURE(makeJPEG(path));
    ASSERT_EQ(runPeer("exiftool", {"-overwrite_original", "-IPTC:City=Oslo", path}).exitCode, 0);

    BridgeMeta meta(xmpBridgeReadFile(QFile::encodeName(path).constData()));
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(propertyOf(meta.get(), XMPNamespace::photoshop, "City"), "Oslo");
}
