#include "Kestrum/xmp/IPTCCoreXMPReader.h"

#include "tests/Kestrum/metadata/IPTCTestSupport.h"
#include "tests/Kestrum/xmp/XMPPeerSupport.h"
#include "tests/Kestrum/xmp/XMPTestDocuments.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace vantrel::test;

namespace {

AltLang alt(std::optional<QString> defaultValue, std::optional<QHash<QString, QString>> variants = std::nullopt)
{
    return AltLang{std::move(defaultValue), std::move(variants)};
}

QString langAlt(const QString& defaultText)
{
    return QStringLiteral("<rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt>").arg(defaultText);
}

template <typename Value> struct StoredCase {
    const char* stored;
    std::optional<Value> expected;
};

// Each case's text stored as `element` reads as its expected `field`.
template <typename Value, std::size_t N>
void expectStoredTextsRead(const char* element, const StoredCase<Value> (&cases)[N],
                           std::optional<Value> IPTCCore::*field)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto meta =
            xmpDocument(QStringLiteral("<%1>%2</%1>").arg(QLatin1String(element), QString::fromUtf8(c.stored)));
        ASSERT_TRUE(meta);
        EXPECT_EQ(readIPTCCore(*meta).*field, c.expected);
    }
}

} // namespace

TEST(IPTCCoreXMPReader, ReadsEveryFieldFromItsProperty)
{
    const QString body =
        "<Iptc4xmpCore:AltTextAccessibility>" + langAlt("alt text") + "</Iptc4xmpCore:AltTextAccessibility>"
        "<Iptc4xmpCore:ExtDescrAccessibility>" + langAlt("long description") + "</Iptc4xmpCore:ExtDescrAccessibility>"
        "<photoshop:Headline>Headline</photoshop:Headline>"
        "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">Caption</rdf:li>"
        "<rdf:li xml:lang=\"de\">Bildtext</rdf:li><rdf:li xml:lang=\"fr\">Légende</rdf:li></rdf:Alt></dc:description>"
        "<dc:title>" + langAlt("Title") + "</dc:title>"
        "<dc:subject>" + rdfArray("Bag", {"harbour", "boats", "harbour"}) + "</dc:subject>"
        "<Iptc4xmpCore:IntellectualGenre>Genre</Iptc4xmpCore:IntellectualGenre>"
        "<photoshop:Category>CAT</photoshop:Category>"
        "<Iptc4xmpCore:Scene>" + rdfArray("Bag", {"011100", "011200"}) + "</Iptc4xmpCore:Scene>"
        "<Iptc4xmpCore:SubjectCode>" + rdfArray("Bag", {"15000000"}) + "</Iptc4xmpCore:SubjectCode>"
        "<photoshop:City>Bergen</photoshop:City>"
        "<photoshop:State>Vestland</photoshop:State>"
        "<photoshop:Country>Norway</photoshop:Country>"
        "<Iptc4xmpCore:CountryCode>NO</Iptc4xmpCore:CountryCode>"
        "<Iptc4xmpCore:Location>Bryggen</Iptc4xmpCore:Location>"
        "<dc:rights>" + langAlt("(c) Ana") + "</dc:rights>"
        "<photoshop:Credit>Credit</photoshop:Credit>"
        "<xmpRights:UsageTerms>" + langAlt("No reuse") + "</xmpRights:UsageTerms>"
        "<xmpRights:Marked>True</xmpRights:Marked>"
        "<photoshop:Source>Source</photoshop:Source>"
        "<dc:creator>" + rdfArray("Seq", {"Ana Lund", "Bo Berg"}) + "</dc:creator>"
        "<photoshop:AuthorsPosition>Staff</photoshop:AuthorsPosition>"
        "<Iptc4xmpCore:CreatorContactInfo rdf:parseType=\"Resource\">"
        "<Iptc4xmpCore:CiAdrExtadr>Strandkaien 1</Iptc4xmpCore:CiAdrExtadr>"
        "<Iptc4xmpCore:CiAdrCity>Bergen</Iptc4xmpCore:CiAdrCity>"
        "<Iptc4xmpCore:CiAdrCtry>Norway</Iptc4xmpCore:CiAdrCtry>"
        "<Iptc4xmpCore:CiEmailWork>a@example.com</Iptc4xmpCore:CiEmailWork>"
        "<Iptc4xmpCore:CiTelWork>+47 1</Iptc4xmpCore:CiTelWork>"
        "<Iptc4xmpCore:CiAdrPcode>5013</Iptc4xmpCore:CiAdrPcode>"
        "<Iptc4xmpCore:CiAdrRegion>Vestland county</Iptc4xmpCore:CiAdrRegion>"
        "<Iptc4xmpCore:CiUrlWork>https://example.com</Iptc4xmpCore:CiUrlWork>"
        "</Iptc4xmpCore:CreatorContactInfo>"
        "<photoshop:DateCreated>2024-05-01T10:30:00+02:00</photoshop:DateCreated>"
        "<photoshop:CaptionWriter>Writer</photoshop:CaptionWriter>"
        "<photoshop:TransmissionReference>JOB-7</photoshop:TransmissionReference>"
        "<photoshop:Instructions>Embargo</photoshop:Instructions>";
    auto meta = xmpDocument(body);
    ASSERT_TRUE(meta);

    IPTCCore expected;
    expected.altTextAccessibility = alt("alt text");
    expected.extendedDescriptionAccessibility = alt("long description");
    expected.headline = "Headline";
    expected.description = alt("Caption", QHash<QString, QString>{{"de", "Bildtext"}, {"fr", "Légende"}});
    expected.title = alt("Title");
    expected.keywords = std::vector<QString>{"harbour", "boats", "harbour"};
    expected.intellectualGenre = "Genre";
    expected.category = "CAT";
    expected.sceneCodes = std::vector<QString>{"011100", "011200"};
    expected.subjectCodes = std::vector<QString>{"15000000"};
    expected.city = "Bergen";
    expected.provinceState = "Vestland";
    expected.country = "Norway";
    expected.countryCode = "NO";
    expected.sublocation = "Bryggen";
    expected.copyrightNotice = alt("(c) Ana");
    expected.creditLine = "Credit";
    expected.usageTerms = alt("No reuse");
    expected.copyrightStatus = CopyrightStatus::copyrighted;
    expected.source = "Source";
    expected.creatorNames = std::vector<QString>{"Ana Lund", "Bo Berg"};
    expected.creatorJobTitle = "Staff";
    expected.creatorContactInfo = ContactInfo{"Strandkaien 1", "Bergen",  "Norway",          "a@example.com",
                                              "+47 1",         "5013",    "Vestland county", "https://example.com"};
    expected.dateCreated = QDateTime(QDate(2024, 5, 1), QTime(8, 30), QTimeZone::utc());
    expected.descriptionWriter = "Writer";
    expected.jobId = "JOB-7";
    expected.instructions = "Embargo";
    EXPECT_EQ(readIPTCCore(*meta), expected);
}

TEST(IPTCCoreXMPReader, AnEmptyDocumentGivesEveryFieldAbsent)
{
    EXPECT_EQ(readIPTCCore(*emptyXMPDocument()), IPTCCore{});
    // Properties of other namespaces do not leak in.
    auto meta = xmpDocument("<xmp:Rating>3</xmp:Rating><Iptc4xmpExt:City>Oslo</Iptc4xmpExt:City>");
    ASSERT_TRUE(meta);
    EXPECT_EQ(readIPTCCore(*meta), IPTCCore{});
}

TEST(IPTCCoreXMPReader, LanguageAlternativesKeepEveryLanguage)
{
    struct Case {
        const char* name;
        QString items;
        std::optional<AltLang> expected;
    };
    const Case cases[] = {
        {"only a language", "<rdf:li xml:lang=\"en\">Harbour</rdf:li>",
         alt(std::nullopt, QHash<QString, QString>{{"en", "Harbour"}})},
        {"only the default", "<rdf:li xml:lang=\"x-default\">Harbour</rdf:li>", alt("Harbour")},
        {"the last default wins",
         "<rdf:li xml:lang=\"x-default\">One</rdf:li><rdf:li xml:lang=\"de\">Eins</rdf:li>"
         "<rdf:li xml:lang=\"fr\">Un</rdf:li><rdf:li xml:lang=\"x-default\">Two</rdf:li>",
         alt("Two", QHash<QString, QString>{{"de", "Eins"}, {"fr", "Un"}})},
        {"an empty default text stays", "<rdf:li xml:lang=\"x-default\"></rdf:li>", alt("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto meta = xmpDocument("<dc:title><rdf:Alt>" + c.items + "</rdf:Alt></dc:title>");
        ASSERT_TRUE(meta);
        EXPECT_EQ(readIPTCCore(*meta).title, c.expected);
    }
}

TEST(IPTCCoreXMPReader, AnItemWithoutLanguageIsIgnored)
{
    auto meta = emptyXMPDocument();
    ASSERT_TRUE(meta->appendArrayItem("plain", XMPNamespace::dc, "title", XMPArrayKind::alternate));
    EXPECT_EQ(readIPTCCore(*meta).title, std::nullopt);
    ASSERT_TRUE(meta->appendLocalizedTextItem("Hafen", XMPNamespace::dc, "title", "de"));
    EXPECT_EQ(readIPTCCore(*meta).title, alt(std::nullopt, QHash<QString, QString>{{"de", "Hafen"}}));
}

TEST(IPTCCoreXMPReader, DateCreatedNeedsATimeOfDay)
{
    const StoredCase<QDateTime> cases[] = {
        {"2024-05-01", std::nullopt},
        {"2024-05", std::nullopt},
        {"2024", std::nullopt},
        {"2024-05-01T10:30:00", QDateTime(QDate(2024, 5, 1), QTime(10, 30), QTimeZone::systemTimeZone())},
        {"2024-05-01T10:30:00Z", QDateTime(QDate(2024, 5, 1), QTime(10, 30), QTimeZone::utc())},
        {"2024-05-01T10:30:00.250-05:30", QDateTime(QDate(2024, 5, 1), QTime(16, 0, 0, 250), QTimeZone::utc())},
        {"next Tuesday", std::nullopt},
    };
    expectStoredTextsRead("photoshop:DateCreated", cases, &IPTCCore::dateCreated);
}

TEST(IPTCCoreXMPReader, AnEmptyValueIsAnEmptyTextNotAbsence)
{
    auto meta = xmpDocument("<photoshop:Headline></photoshop:Headline><dc:subject><rdf:Bag><rdf:li></rdf:li>"
                            "<rdf:li>boats</rdf:li></rdf:Bag></dc:subject>");
    ASSERT_TRUE(meta);
    const IPTCCore core = readIPTCCore(*meta);
    EXPECT_EQ(core.headline, QString(""));
    EXPECT_EQ(core.keywords, (std::vector<QString>{"", "boats"}));
    EXPECT_NE(core, IPTCCore{});
}

TEST(IPTCCoreXMPReader, TextsAreNotTrimmed)
{
    auto meta = xmpDocument("<photoshop:Headline>  Harbour \t</photoshop:Headline>");
    ASSERT_TRUE(meta);
    EXPECT_EQ(readIPTCCore(*meta).headline, QString("  Harbour \t"));
}

TEST(IPTCCoreXMPReader, ArraysOfAnyFormAreTextLists)
{
    for (const char* kind : {"Bag", "Seq", "Alt"}) {
        SCOPED_TRACE(kind);
        auto meta = xmpDocument("<Iptc4xmpCore:Scene>" + rdfArray(kind, {"a", "b"}) + "</Iptc4xmpCore:Scene>");
        ASSERT_TRUE(meta);
        EXPECT_EQ(readIPTCCore(*meta).sceneCodes, (std::vector<QString>{"a", "b"}));
    }
    // A simple value is no list, and an empty array no list either.
    auto simple = xmpDocument("<Iptc4xmpCore:Scene>011100</Iptc4xmpCore:Scene>"
                              "<Iptc4xmpCore:SubjectCode><rdf:Bag/></Iptc4xmpCore:SubjectCode>");
    ASSERT_TRUE(simple);
    EXPECT_EQ(readIPTCCore(*simple).sceneCodes, std::nullopt);
    EXPECT_EQ(readIPTCCore(*simple).subjectCodes, std::nullopt);
}

TEST(IPTCCoreXMPReader, MarkedGivesTheCopyrightStatus)
{
    const StoredCase<CopyrightStatus> cases[] = {
        {"True", CopyrightStatus::copyrighted},
        {"False", CopyrightStatus::publicDomain},
        {"maybe", std::nullopt},
        {"", std::nullopt},
    };
    expectStoredTextsRead("xmpRights:Marked", cases, &IPTCCore::copyrightStatus);
}

TEST(IPTCCoreXMPReader, ContactInfoHoldsTheFieldsFound)
{
    ContactInfo onlyEmail;
    onlyEmail.emailWork = "a@example.com";
    ContactInfo emptyCity;
    emptyCity.city = "";
    struct Case {
        const char* name;
        const char* fields;
        std::optional<ContactInfo> expected;
    };
    const Case cases[] = {
        {"one field", "<Iptc4xmpCore:CiEmailWork>a@example.com</Iptc4xmpCore:CiEmailWork>", onlyEmail},
        {"an empty field", "<Iptc4xmpCore:CiAdrCity></Iptc4xmpCore:CiAdrCity>", emptyCity},
        {"no known field", "<Iptc4xmpCore:Unknown>x</Iptc4xmpCore:Unknown>", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto meta = xmpDocument(QStringLiteral("<Iptc4xmpCore:CreatorContactInfo rdf:parseType=\"Resource\">%1"
                                               "</Iptc4xmpCore:CreatorContactInfo>")
                                    .arg(QLatin1String(c.fields)));
        ASSERT_TRUE(meta);
        EXPECT_EQ(readCreatorContactInfo(*meta), c.expected);
        EXPECT_EQ(readIPTCCore(*meta).creatorContactInfo, c.expected);
    }
}

TEST(IPTCCoreXMPReader, ReadsWhatExifToolWritesIntoSidecarsAndJPEGs)
{
    TempFolder folder;
    const QString sidecar = folder.filePath("peer.xmp");
    const QString jpeg = folder.filePath("peer.jpg");
    ASSERT_NO_FATAL_FAILURE(makeJPEG(jpeg));
    const QByteArray tags =
        R"("XMP-iptcCore:CreatorContactInfo":{"CiAdrCity":"Bergen","CiEmailWork":"a@example.com"},)"
        R"("XMP-dc:Subject":["harbour","boats"],"XMP-dc:Creator":["Ana Lund","Bo Berg"],)"
        R"("XMP-photoshop:DateCreated":"2024:05:01 10:30:00+02:00",)"
        R"("XMP-dc:Title":"Harbour","XMP-dc:Title-de":"Hafen","XMP-dc:Title-fr":"Port",)"
        R"("XMP-xmpRights:Marked":false,"XMP-photoshop:Headline":"Head","XMP-iptcCore:Location":"Bryggen",)"
        R"("XMP-photoshop:State":"Vestland","XMP-iptcCore:Scene":["011100"])";
    for (const QString& path : {sidecar, jpeg}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_NO_FATAL_FAILURE(exifToolWrite(folder, path, tags));
        auto meta = XMPMeta::initWithFilePath(path);
        ASSERT_TRUE(meta);
        IPTCCore expected;
        expected.headline = "Head";
        expected.title = alt("Harbour", QHash<QString, QString>{{"de", "Hafen"}, {"fr", "Port"}});
        expected.keywords = std::vector<QString>{"harbour", "boats"};
        expected.sceneCodes = std::vector<QString>{"011100"};
        expected.provinceState = "Vestland";
        expected.sublocation = "Bryggen";
        expected.copyrightStatus = CopyrightStatus::publicDomain;
        expected.creatorNames = std::vector<QString>{"Ana Lund", "Bo Berg"};
        ContactInfo contact;
        contact.city = "Bergen";
        contact.emailWork = "a@example.com";
        expected.creatorContactInfo = contact;
        expected.dateCreated = QDateTime(QDate(2024, 5, 1), QTime(8, 30), QTimeZone::utc());
        EXPECT_EQ(readIPTCCore(*meta), expected);
    }
}
