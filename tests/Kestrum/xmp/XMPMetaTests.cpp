#include "Kestrum/bridges/XMPNamespaces.h"
#include "Kestrum/xmp/XMPMeta.h"
#include "Kestrum/xmp/XMPMetaWriteError.h"
#include "tests/support/UTCDateTime.h"

#include <QHash>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

using namespace kestrum;
using vantrel::test::utc;

namespace {

// The shape of the language-alternative value the metadata model uses.
struct TestAltLang {
    std::optional<QString> defaultValue;
    std::optional<QHash<QString, QString>> languageVariants;
    friend bool operator==(const TestAltLang&, const TestAltLang&) = default;
};

QString packetWith(const QString& body)
{
    return QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
                          "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                          "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\""
                          " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
                          " xmlns:Iptc4xmpExt=\"http://iptc.org/std/Iptc4xmpExt/2008-02-29/\">%1"
                          "</rdf:Description></rdf:RDF></x:xmpmeta>")
        .arg(body);
}

} // namespace

TEST(XMPMetaConstruction, DataThatIsNoPacketGivesNoDocument)
{
    EXPECT_EQ(XMPMeta::initWithData(QString()), nullptr);
    EXPECT_EQ(XMPMeta::initWithData(QStringLiteral("not xmp at all")), nullptr);
    EXPECT_EQ(XMPMeta::initWithData(QStringLiteral("<x:xmpmeta><rdf:RDF>")), nullptr);

    auto meta = XMPMeta::initWithData(packetWith("<xmp:Rating>5</xmp:Rating><xmp:Label>Grün</xmp:Label>"));
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->intProperty(XMPNamespace::xmp, "Rating"), 5);
    EXPECT_EQ(meta->stringProperty(XMPNamespace::xmp, "Label"), QStringLiteral("Grün"));
    EXPECT_NE(meta->raw(), nullptr);

    auto empty = XMPMeta::init();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->stringProperty(XMPNamespace::xmp, "Label"), std::nullopt);
}

TEST(XMPMetaProperties, TypedValuesRoundTrip)
{
    auto meta = XMPMeta::init();
    ASSERT_TRUE(meta);
    EXPECT_TRUE(meta->setStringProperty("", XMPNamespace::xmp, "Nickname"));
    EXPECT_TRUE(meta->setStringProperty("Ørnes ✓", XMPNamespace::iptcExtension, "Caption"));
    EXPECT_TRUE(meta->setBoolProperty(true, XMPNamespace::vantrel, "Favorite"));
    EXPECT_TRUE(meta->setIntProperty(-1, XMPNamespace::xmp, "Rating"));
    EXPECT_TRUE(meta->setIntProperty(9'000'000'000, XMPNamespace::vantrel, "StackPosition"));
    EXPECT_TRUE(meta->setDoubleProperty(0.25, XMPNamespace::vantrel, "Ratio"));

    EXPECT_EQ(meta->stringProperty(XMPNamespace::xmp, "Nickname"), QString("")); // empty, not absent
    EXPECT_EQ(meta->stringProperty(XMPNamespace::iptcExtension, "Caption"), QStringLiteral("Ørnes ✓"));
    EXPECT_EQ(meta->boolProperty(XMPNamespace::vantrel, "Favorite"), true);
    EXPECT_EQ(meta->intProperty(XMPNamespace::xmp, "Rating"), -1);
    EXPECT_EQ(meta->intProperty(XMPNamespace::vantrel, "StackPosition"), 9'000'000'000);
    EXPECT_EQ(meta->doubleProperty(XMPNamespace::vantrel, "Ratio"), 0.25);

    // Values that do not convert read as absent.
    EXPECT_EQ(meta->intProperty(XMPNamespace::iptcExtension, "Caption"), std::nullopt);
    EXPECT_EQ(meta->boolProperty(XMPNamespace::iptcExtension, "Caption"), std::nullopt);
    EXPECT_EQ(meta->doubleProperty(XMPNamespace::xmp, "Missing"), std::nullopt);

    EXPECT_TRUE(meta->deleteProperty(XMPNamespace::xmp, "Rating"));
    EXPECT_TRUE(meta->deleteProperty(XMPNamespace::xmp, "Rating"));
    EXPECT_EQ(meta->intProperty(XMPNamespace::xmp, "Rating"), std::nullopt);
}

TEST(XMPMetaDates, ReadsPointsInTimeOnlyWithATime)
{
    const QTimeZone local = QTimeZone::systemTimeZone();
    struct Case {
        const char* text;
        std::optional<QDateTime> date;
    };
    const Case cases[] = {
        {"2024-05-01", std::nullopt},
        {"2024-05", std::nullopt},
        {"2024-05-01T10:00+02:00", utc(2024, 5, 1, 8, 0)},
        {"2024-05-01T10:00:05.250Z", utc(2024, 5, 1, 10, 0, 5, 250)},
        {"2024-12-31T23:30-01:00", utc(2025, 1, 1, 0, 30)},
        {"2024-05-01T10:00", QDateTime(QDate(2024, 5, 1), QTime(10, 0), local).toUTC()},
        {"2023-02-30T12:00Z", utc(2023, 3, 2, 12, 0)}, // past the month's end rolls over
        {"not a date", std::nullopt},
    };
    auto meta = XMPMeta::init();
    ASSERT_TRUE(meta);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(meta->setStringProperty(c.text, XMPNamespace::xmp, "CreateDate"));
        const auto date = meta->dateProperty(XMPNamespace::xmp, "CreateDate");
        EXPECT_EQ(date, c.date);
        if (date) {
            EXPECT_EQ(date->timeSpec(), Qt::UTC);
        }
    }
    EXPECT_EQ(meta->dateProperty(XMPNamespace::xmp, "Missing"), std::nullopt);
}

TEST(XMPMetaDates, ATimeWithoutZoneIsReadInTheMachinesZone)
{
    const QByteArray savedZone = qgetenv("TZ");
    qputenv("TZ", "America/St_Johns"); // 3.5 hours behind UTC in winter
    ::tzset();
    auto meta = XMPMeta::init();
    ASSERT_TRUE(meta);
    ASSERT_TRUE(meta->setStringProperty("2024-01-15T10:00", XMPNamespace::xmp, "CreateDate"));
    const auto date = meta->dateProperty(XMPNamespace::xmp, "CreateDate");
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    ::tzset();
    EXPECT_EQ(date, utc(2024, 1, 15, 13, 30));
}

TEST(XMPMetaDates, WritesUTCWithMillisecondsInTheToolkitsForm)
{
    struct Case {
        QDateTime date;
        const char* stored;
    };
    const Case cases[] = {
        {utc(2024, 5, 1, 8, 0, 5, 123), "2024-05-01T08:00:05.123Z"},
        {utc(2024, 5, 1, 8, 0), "2024-05-01T08:00Z"},
        {QDateTime(QDate(2024, 5, 1), QTime(10, 0, 30), QTimeZone(2 * 3600)), "2024-05-01T08:00:30Z"},
    };
    auto meta = XMPMeta::init();
    ASSERT_TRUE(meta);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(meta->setDateProperty(c.date, XMPNamespace::xmp, "ModifyDate"));
        EXPECT_EQ(meta->stringProperty(XMPNamespace::xmp, "ModifyDate"), QString(c.stored));
        EXPECT_EQ(meta->dateProperty(XMPNamespace::xmp, "ModifyDate"), c.date.toUTC());
    }
    EXPECT_FALSE(meta->setDateProperty(QDateTime(), XMPNamespace::xmp, "ModifyDate"));

    // Text is passed on as it is and re-rendered by the toolkit.
    ASSERT_TRUE(meta->setDateStringProperty("2024-05-01T10:00:00+02:00", XMPNamespace::xmp, "MetadataDate"));
    EXPECT_EQ(meta->dateStringProperty(XMPNamespace::xmp, "MetadataDate"), QString("2024-05-01T10:00+02:00"));
    EXPECT_FALSE(meta->setDateStringProperty("1 May 2024", XMPNamespace::xmp, "MetadataDate"));
    EXPECT_EQ(meta->dateStringProperty(XMPNamespace::xmp, "MetadataDate"), QString("2024-05-01T10:00+02:00"));
}

TEST(XMPMetaArrays, StringArraysReplaceAndRead)
{
    auto meta = XMPMeta::init();
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->stringArray(XMPNamespace::dc, "subject"), std::nullopt);
    EXPECT_EQ(meta->arrayCount(XMPNamespace::dc, "subject"), 0);

    ASSERT_TRUE(meta->setStringArray({"harbour", "boats", ""}, XMPNamespace::dc, "subject", XMPArrayKind::unordered));
    EXPECT_EQ(meta->stringArray(XMPNamespace::dc, "subject"), QStringList({"harbour", "boats", ""}));
    EXPECT_EQ(meta->arrayCount(XMPNamespace::dc, "subject"), 3);
    EXPECT_TRUE(meta->serialize().value_or(QString()).contains(u"<rdf:Bag>"));

    ASSERT_TRUE(meta->setStringArray({"sea"}, XMPNamespace::dc, "subject", XMPArrayKind::unordered));
    EXPECT_EQ(meta->stringArray(XMPNamespace::dc, "subject"), QStringList({"sea"}));

    // An empty list removes the array.
    ASSERT_TRUE(meta->setStringArray({}, XMPNamespace::dc, "subject", XMPArrayKind::unordered));
    EXPECT_EQ(meta->stringProperty(XMPNamespace::dc, "subject"), std::nullopt);

    // A simple property cannot take items; the count of a non-array is 0.
    ASSERT_TRUE(meta->setStringProperty("Red", XMPNamespace::xmp, "Label"));
    EXPECT_FALSE(meta->appendArrayItem("x", XMPNamespace::xmp, "Label", XMPArrayKind::ordered));
    EXPECT_EQ(meta->arrayCount(XMPNamespace::xmp, "Label"), 0);
    EXPECT_EQ(XMPMeta::lastErrorMessage(), QString("XMP error"));
}

TEST(XMPMetaArrays, StructureItemsAndArrayKinds)
{
    struct Case {
        XMPArrayKind kind;
        const char* container;
    };
    const Case cases[] = {{XMPArrayKind::unordered, "<rdf:Bag>"},
                          {XMPArrayKind::ordered, "<rdf:Seq>"},
                          {XMPArrayKind::alternate, "<rdf:Alt>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.container);
        auto meta = XMPMeta::init();
        ASSERT_TRUE(meta);
        ASSERT_TRUE(meta->appendStructArrayItem(XMPNamespace::iptcExtension, "LocationShown", c.kind));
        ASSERT_TRUE(
            meta->setStringProperty("Bergen", XMPNamespace::iptcExtension, "LocationShown[1]/Iptc4xmpExt:City"));
        EXPECT_TRUE(meta->serialize().value_or(QString()).contains(QLatin1String(c.container)));
        EXPECT_EQ(meta->stringProperty(XMPNamespace::iptcExtension, "LocationShown[1]/Iptc4xmpExt:City"),
                  QString("Bergen"));
    }
}

TEST(XMPArrayKind, RawValues)
{
    struct Case {
        std::int32_t raw;
        std::optional<XMPArrayKind> kind;
    };
    const Case cases[] = {{0, XMPArrayKind::unordered}, {1, XMPArrayKind::ordered}, {2, XMPArrayKind::alternate},
                          {3, XMPArrayKind::altText},   {7, std::nullopt},          {-1, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(xmpArrayKindFromRawValue(c.raw), c.kind);
        if (c.kind) {
            EXPECT_EQ(rawValue(*c.kind), c.raw);
        }
    }
}

TEST(XMPMetaLanguageAlternatives, ReadsAltLangValues)
{
    struct Case {
        const char* name;
        QString items;
        std::optional<TestAltLang> altLang;
    };
    const auto li = [](const QString& lang, const QString& value) {
        return lang.isEmpty() ? QStringLiteral("<rdf:li>%1</rdf:li>").arg(value)
                              : QStringLiteral("<rdf:li xml:lang=\"%1\">%2</rdf:li>").arg(lang, value);
    };
    const Case cases[] = {
        {"default and two languages",
         li("x-default", "Harbour") + li("de", "Hafen") + li("fr", "Port"),
         TestAltLang{"Harbour", QHash<QString, QString>{{"de", "Hafen"}, {"fr", "Port"}}}},
        {"languages without a default", li("de", "Hafen") + li("fr", "Port"),
         TestAltLang{std::nullopt, QHash<QString, QString>{{"de", "Hafen"}, {"fr", "Port"}}}},
        {"only a default", li("x-default", "Harbour"), TestAltLang{"Harbour", std::nullopt}},
        {"a later item of the same language wins", li("de", "Hafen") + li("fr", "Port") + li("de", "Bucht"),
         TestAltLang{std::nullopt, QHash<QString, QString>{{"de", "Bucht"}, {"fr", "Port"}}}},
        {"items without a language are ignored", li("", "loose") + li("de", "Hafen") + li("", "also loose"),
         TestAltLang{std::nullopt, QHash<QString, QString>{{"de", "Hafen"}}}},
        {"only items without a language", li("", "loose") + li("", "also loose"), std::nullopt},
        {"an empty array", QString(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto meta = XMPMeta::initWithData(
            packetWith(QStringLiteral("<Iptc4xmpExt:Event><rdf:Alt>%1</rdf:Alt></Iptc4xmpExt:Event>").arg(c.items)));
        ASSERT_TRUE(meta);
        EXPECT_EQ(meta->altLang<TestAltLang>(XMPNamespace::iptcExtension, "Event"), c.altLang);
    }
    auto meta = XMPMeta::init();
    EXPECT_EQ(meta->altLang<TestAltLang>(XMPNamespace::dc, "title"), std::nullopt);
}

TEST(XMPMetaLanguageAlternatives, AppendsSetsAndSelects)
{
    auto meta = XMPMeta::init();
    ASSERT_TRUE(meta);
    ASSERT_TRUE(meta->appendLocalizedTextItem("Harbour", XMPNamespace::dc, "description", "x-default"));
    ASSERT_TRUE(meta->appendLocalizedTextItem("Hafen", XMPNamespace::dc, "description", "de"));
    ASSERT_TRUE(meta->appendLocalizedTextItem("Port", XMPNamespace::dc, "description", "fr"));
    EXPECT_EQ(meta->localizedTextItems(XMPNamespace::dc, "description"),
              (std::vector<XMPLocalizedTextItem>{{"x-default", "Harbour"}, {"de", "Hafen"}, {"fr", "Port"}}));

    EXPECT_EQ(meta->localizedText(XMPNamespace::dc, "description", "de", "de-AT"), QString("Hafen"));
    EXPECT_EQ(meta->localizedText(XMPNamespace::dc, "description", "", "x-default"), QString("Harbour"));
    ASSERT_TRUE(meta->setLocalizedText("Le port", XMPNamespace::dc, "description", "", "fr"));
    EXPECT_EQ(meta->localizedText(XMPNamespace::dc, "description", "", "fr"), QString("Le port"));
    EXPECT_EQ(meta->localizedText(XMPNamespace::dc, "missing", "", "fr"), std::nullopt);
    EXPECT_TRUE(meta->localizedTextItems(XMPNamespace::dc, "missing").empty());
}

TEST(XMPMetaWriteError, EqualsByCaseAndHasAMessage)
{
    EXPECT_EQ(XMPMetaWriteError(), XMPMetaWriteError(XMPMetaWriteError::Kind::failed));
    EXPECT_EQ(qHash(XMPMetaWriteError()), qHash(XMPMetaWriteError()));
    EXPECT_FALSE(XMPMetaWriteError().message().isEmpty());
}
