// Values that other programs (or careless hands) put into XMP: they read as
// absent or as what does convert, and writing a document back keeps what we
// do not understand.

#include "Kestrum/metadata/AltLang.h"
#include "Kestrum/xmp/IPTCStructureXMPWriter.h"
#include "Kestrum/xmp/XMPCropXMPReader.h"
#include "Kestrum/xmp/XMPPatchWriter.h"
#include "Kestrum/xmp/XMPPayload.h"
#include "Kestrum/xmp/XMPPayloadReader.h"
#include "Kestrum/xmp/XMPWorkflowXMPReader.h"

#include "tests/Kestrum/metadata/IPTCTestSupport.h"
#include "tests/Kestrum/xmp/XMPPeerSupport.h"
#include "tests/Kestrum/xmp/XMPTestDocuments.h"

#include <QJsonArray>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrum;
using namespace vantrel::test;

TEST(XMPHostileValues, NumbersOutOfRangeOrNotFiniteAreAbsentOrCut)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> rating;
        std::optional<double> cropLeft; // NaN stands for a NaN read back
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"1e400", std::nullopt, std::nullopt},
        {"-1e400", std::nullopt, std::nullopt},
        {"nan", std::nullopt, nan},
        {"Infinity", std::nullopt, inf},
        {"-inf", std::nullopt, -inf},
        {"5.999", 5, 5.999},
        {"1e18", 1'000'000'000'000'000'000, 1e18},
        {"9.3e18", std::nullopt, 9.3e18}, // beyond the 64-bit range as a
                                          // rating
        {"", std::nullopt, std::nullopt},
        {"three", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto meta = xmpDocument(QStringLiteral("<xmp:Rating>%1</xmp:Rating><crs:CropLeft>%1</crs:CropLeft>"
                                               "<crs:CropConstrainToWarp>%1</crs:CropConstrainToWarp>")
                                    .arg(c.text));
        ASSERT_TRUE(meta);
        EXPECT_EQ(readXMPWorkflow(*meta).rating, c.rating);
        const XMPCrop crop = readXMPCrop(*meta);
        ASSERT_EQ(crop.left.has_value(), c.cropLeft.has_value());
        if (c.cropLeft && std::isnan(*c.cropLeft)) {
            EXPECT_TRUE(std::isnan(*crop.left));
        } else if (c.cropLeft) {
            EXPECT_EQ(*crop.left, *c.cropLeft);
        }
    }
}

TEST(XMPHostileValues, DatesThatAreNoInstantsAreAbsent)
{
    const char* const texts[] = {
        "not a date",
        "0000-00-00T00:00:00",
        "2024-05-01T10:00:00+99:99",
        "T10:00",
        "2024",
        "2024-05-01T10:00:00.99999999999999Z",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto meta = xmpDocument(QStringLiteral("<xmp:CreateDate>%1</xmp:CreateDate>"
                                               "<photoshop:DateCreated>%1</photoshop:DateCreated>")
                                    .arg(text));
        ASSERT_TRUE(meta);
        const XMPPayload payload = readXMPPayload(*meta);
        EXPECT_EQ(payload.workflow.createDate, std::nullopt);
        EXPECT_EQ(payload.iptcCore.dateCreated, std::nullopt);
    }
}

// A language alternative that another program wrote with an empty language,
// an item without a language and a language twice reads as what it can, and
// writing it back gives a document that still serializes.
TEST(XMPHostileValues, OddLanguagesReadAndWriteBack)
{
    auto meta = xmpDocument("<dc:title><rdf:Alt>"
                            "<rdf:li xml:lang=\"x-default\">Harbour</rdf:li>"
                            "<rdf:li xml:lang=\"\">empty</rdf:li>"
                            "<rdf:li xml:lang=\"EN-us\">upper</rdf:li>"
                            "<rdf:li xml:lang=\"de\">erste</rdf:li>"
                            "<rdf:li xml:lang=\"de\">zweite</rdf:li>"
                            "<rdf:li>none</rdf:li>"
                            "</rdf:Alt></dc:title>");
    ASSERT_TRUE(meta);
    const std::optional<AltLang> title = readXMPPayload(*meta).iptcCore.title;
    ASSERT_TRUE(title);
    EXPECT_EQ(title->defaultValue, QString("Harbour"));
    ASSERT_TRUE(title->languageVariants);
    EXPECT_EQ(title->languageVariants->value("en-US"), "upper");
    EXPECT_EQ(title->languageVariants->value("de"), "zweite"); // the later of two equal languages

    writeAltLang(*meta, PatchValue<AltLang>::set(*title), XMPNamespace::dc, "title");
    const std::optional<QString> packet = meta->serialize();
    ASSERT_TRUE(packet) << XMPMeta::lastErrorMessage().value_or("").toStdString();
    auto reread = XMPMeta::initWithData(*packet);
    ASSERT_TRUE(reread);
    EXPECT_EQ(readXMPPayload(*reread).iptcCore.title->defaultValue, QString("Harbour"));
}

// A rating written into a sidecar that another program made keeps every
// other property, those of namespaces we know nothing of included.
TEST(XMPHostileValues, RatingWriteKeepsForeignPropertiesOfASidecar)
{
    TempFolder folder;
    const QString foreign = folder.write(
        "foreign.xmp",
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:acme=\"http://example.com/ns/acme/1.0/\">"
        "<acme:Project>Lighthouse</acme:Project>"
        "<acme:Reviewers><rdf:Seq><rdf:li>Ana</rdf:li><rdf:li>Bo</rdf:li></rdf:Seq></acme:Reviewers>"
        "<acme:Shot rdf:parseType=\"Resource\"><acme:Take>7</acme:Take></acme:Shot>"
        "</rdf:Description></rdf:RDF></x:xmpmeta>");
    const QString sidecar = folder.filePath("photo.xmp");
    const PeerRun run = runPeer("exiftool", {"-q", "-tagsFromFile", foreign, "-all:all", "-XMP-xmp:Rating=2",
                                             "-XMP-dc:Subject=sea", "-XMP-crs:Exposure2012=+0.5",
                                             "-XMP-lr:HierarchicalSubject=places|harbour", "-o", sidecar, foreign});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QJsonObject before = exifToolXMP(sidecar);
    ASSERT_EQ(before.value("XMP-acme:Project").toString(), "Lighthouse")
        << QJsonDocument(before).toJson().toStdString();

    auto meta = XMPMeta::initWithFilePath(sidecar);
    ASSERT_TRUE(meta);
    XMPPayloadPatch patch;
    patch.workflow.rating = XMPPatchValue<std::int64_t>::set(5);
    applyPatch(*meta, patch);
    ASSERT_NO_THROW(meta->write(QUrl::fromLocalFile(sidecar)));

    QJsonObject after = exifToolXMP(sidecar);
    EXPECT_EQ(after.take("XMP-xmp:Rating").toInt(), 5);
    QJsonObject expected = before;
    expected.remove("XMP-xmp:Rating");
    for (const QString& key : {QStringLiteral("SourceFile"), QStringLiteral("XMP-x:XMPToolkit")}) {
        expected.remove(key);
        after.remove(key);
    }
    EXPECT_EQ(after, expected) << QJsonDocument(after).toJson().toStdString();
}
