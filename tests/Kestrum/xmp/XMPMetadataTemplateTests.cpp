#include "XMPPayloadSamples.h"

#include "../metadata/IPTCTestSupport.h"

#include "Kestrum/core/Error.h"
#include "Kestrum/xmp/XMPMetadataTemplate.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace kestrum;
using namespace vantrel::test::samples;
using vantrel::test::decodeText;
using vantrel::test::jsonRoundTrip;

namespace {

using Mode = XMPMetadataTemplateMergeMode;
using Variants = QHash<QString, QString>;

XMPMetadataTemplate templateWith(XMPPayload payload, QSet<QString> keys, QHash<QString, Mode> modes = {})
{
    return XMPMetadataTemplate{std::move(payload), std::move(keys), std::move(modes)};
}

// The names of the IPTC fields ("core.x", "ext.x") whose stored form
// differs between two records.
std::set<std::string> changedFields(const XMPPayload& before, const XMPPayload& after)
{
    std::set<std::string> changed;
    const auto compare = [&](const std::string& prefix, const Json& a, const Json& b) {
        for (const auto& object : {a, b}) {
            for (auto it = object.begin(); it != object.end(); ++it) {
                const auto& key = it.key();
                if (a.value(key, Json()) != b.value(key, Json()))
                    changed.insert(prefix + key);
            }
        }
    };
    compare("core.", Json(before.iptcCore), Json(after.iptcCore));
    compare("ext.", Json(before.iptcExtension), Json(after.iptcExtension));
    return changed;
}

const char* modeName(Mode mode)
{
    return mode == Mode::replace ? "replace" : mode == Mode::append ? "append" : "prepend";
}

} // namespace

TEST(XMPMetadataTemplateMergeMode, RawValuesAreExactCaseNames)
{
    struct Case {
        const char* text;
        std::optional<Mode> expected;
    };
    const Case cases[] = {{"replace", Mode::replace}, {"append", Mode::append},  {"prepend", Mode::prepend},
                          {"merge", std::nullopt},    {"Replace", std::nullopt}, {"append ", std::nullopt},
                          {"", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(xmpMetadataTemplateMergeModeFromRawValue(QString::fromLatin1(c.text)), c.expected);
        if (c.expected) {
            EXPECT_EQ(rawValue(*c.expected), QString::fromLatin1(c.text));
        }
    }
}

// Each key moves exactly the field(s) it names from a full template into an
// empty record, whatever neighbour it could be confused with.
TEST(XMPMetadataTemplate, EachKeyFillsOnlyItsOwnFields)
{
    struct Case {
        const char* key;
        std::set<std::string> fields;
    };
    const Case cases[] = {
        {"title", {"core.title"}},
        {"caption", {"core.description"}},
        {"headline", {"core.headline"}},
        {"keywords", {"core.keywords"}},
        {"altText", {"core.altTextAccessibility"}},
        {"extendedDescription", {"core.extendedDescriptionAccessibility"}},
        {"genres", {"ext.genres"}},
        {"intellectualGenre", {"core.intellectualGenre"}},
        {"category", {"core.category"}},
        {"sceneCodes", {"core.sceneCodes"}},
        {"subjectCodes", {"core.subjectCodes"}},
        {"products", {"ext.products"}},
        {"artworkOrObjects", {"ext.artworkOrObjects"}},
        {"aboutCvTerms", {"ext.aboutCvTerms"}},
        {"creator", {"core.creatorNames"}},
        {"creatorJobTitle", {"core.creatorJobTitle"}},
        {"contact", {"core.creatorContactInfo"}},
        {"contactEmail", {"core.creatorContactInfo"}},
        {"copyright", {"core.copyrightNotice"}},
        {"copyrightStatus", {"core.copyrightStatus"}},
        {"creditLine", {"core.creditLine"}},
        {"source", {"core.source"}},
        {"usageTerms", {"core.usageTerms"}},
        {"rightsURL", {"ext.webStatementOfRights"}},
        {"dataMining", {"ext.dataMining"}},
        {"copyrightOwners", {"ext.copyrightOwners"}},
        {"licensors", {"ext.licensors"}},
        {"modelReleaseStatus", {"ext.modelReleaseStatus"}},
        {"modelReleaseIds", {"ext.modelReleaseIds"}},
        {"modelAges", {"ext.modelAges"}},
        {"minorModelAge", {"ext.minorModelAgeDisclosure"}},
        {"propertyReleaseStatus", {"ext.propertyReleaseStatus"}},
        {"propertyReleaseIds", {"ext.propertyReleaseIds"}},
        {"additionalModelInfo", {"ext.additionalModelInfo"}},
        {"imageSuppliers", {"ext.imageSuppliers"}},
        {"imageSupplierImageId", {"ext.imageSupplierImageId"}},
        {"imageCreators", {"ext.imageCreators"}},
        {"imageCreatorImageId", {"ext.imageCreatorImageId"}},
        {"otherConstraints", {"ext.otherConstraints"}},
        {"location", {"core.city", "core.provinceState", "core.country", "core.countryCode", "core.sublocation"}},
        {"sublocation", {"core.sublocation"}},
        {"city", {"core.city"}},
        {"provinceState", {"core.provinceState"}},
        {"country", {"core.country"}},
        {"countryCode", {"core.countryCode"}},
        {"locationsCreated", {"ext.locationsCreated"}},
        {"locationsShown", {"ext.locationsShown"}},
        {"instructions", {"core.instructions"}},
        {"jobId", {"core.jobId"}},
        {"dateCreated", {"core.dateCreated"}},
        {"descriptionWriter", {"core.descriptionWriter"}},
        {"organizationNames", {"ext.organizationNames"}},
        {"organizationCodes", {"ext.organizationCodes"}},
        {"digitalImageGuid", {"ext.digitalImageGuid"}},
        {"maxAvailableWidth", {"ext.maxAvailableWidth"}},
        {"maxAvailableHeight", {"ext.maxAvailableHeight"}},
        {"registryEntries", {"ext.registryEntries"}},
        {"personNames", {"ext.personNames"}},
        {"personsWithDetails", {"ext.personsWithDetails"}},
        {"eventName", {"ext.eventName"}},
        {"eventIds", {"ext.eventIds"}},
        {"contributors", {"ext.contributors"}},
        {"digitalSourceType", {"ext.digitalSourceType"}},
        {"aiSystem", {"ext.aiSystemUsed"}},
        {"aiVersion", {"ext.aiSystemVersionUsed"}},
        {"promptWriter", {"ext.aiPromptWriterName"}},
        {"promptInfo", {"ext.aiPromptInformation"}},
        // Never touched, whatever the key set says.
        {"imageRegions", {}},
        {"embeddedEncodedRightsExpressions", {}},
        {"rating", {}},
        {"description", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto result = templateWith(fullPayload(), {QString::fromLatin1(c.key)}).apply(XMPPayload{});
        EXPECT_EQ(changedFields(XMPPayload{}, result), c.fields);
    }
}

TEST(XMPMetadataTemplate, EverythingEnabledFillsOnlyIPTCAndKeepsTheRest)
{
    QSet<QString> all;
    for (const char* key : {"title", "headline", "location", "contact", "imageRegions", "locationsShown"})
        all.insert(QString::fromLatin1(key));
    XMPPayload values = fullPayload();
    values.workflow = XMPWorkflow{};
    values.vantrel = VantrelMetadata{};
    values.crop = XMPCrop{};
    XMPPayload target;
    target.workflow = fullWorkflow();
    target.workflow.rating = 1;
    target.vantrel = fullVantrel();
    target.crop = fullCrop();
    target.iptcExtension.imageRegions = std::vector<ImageRegion>{ImageRegion{.regionId = "kept"}};
    target.iptcExtension.linkedEncodedRightsExpressions =
        std::vector<LinkedEncodedRightsExpression>{linkedRightsExpression()};

    const auto result = templateWith(values, all).apply(target);
    EXPECT_EQ(result.workflow, target.workflow);
    EXPECT_EQ(result.vantrel, target.vantrel);
    EXPECT_EQ(result.crop, target.crop);
    EXPECT_EQ(result.iptcExtension.imageRegions, target.iptcExtension.imageRegions);
    EXPECT_EQ(result.iptcExtension.linkedEncodedRightsExpressions, target.iptcExtension.linkedEncodedRightsExpressions);
    EXPECT_EQ(result.iptcCore.title, fullCore().title);
    EXPECT_EQ(result.iptcExtension.locationsShown, fullExtension().locationsShown);

    // No key, or only unknown ones: the record comes back unchanged.
    const XMPPayload full = fullPayload();
    EXPECT_EQ(templateWith(XMPPayload{}, {}).apply(full), full);
    EXPECT_EQ(templateWith(XMPPayload{}, {"Title", "unknown", ""}, {{"Title", Mode::append}}).apply(full), full);
}

TEST(XMPMetadataTemplate, TextMergeTrimsJoinsOrKeeps)
{
    struct Case {
        const char* name;
        Mode mode;
        std::optional<QString> templateText;
        std::optional<QString> current;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"replace", Mode::replace, "  Beach ", "Sunset", "Beach"},
        {"append", Mode::append, "  Beach ", "Sunset", "Sunset Beach"},
        {"prepend", Mode::prepend, "  Beach ", "Sunset", "Beach Sunset"},
        {"current trimmed when joined", Mode::append, "Beach", "\tSunset\n", "Sunset Beach"},
        {"line breaks and wide spaces trimmed", Mode::prepend, QString::fromUtf8("\u2028Beach\u00a0\u3000"), "Sunset",
         "Beach Sunset"},
        {"current absent", Mode::append, " Beach", std::nullopt, "Beach"},
        {"current blank", Mode::prepend, "Beach ", "  \n", "Beach"},
        {"template absent keeps", Mode::replace, std::nullopt, " Sunset ", " Sunset "},
        {"template empty keeps", Mode::append, "", " Sunset ", " Sunset "},
        {"template blank keeps", Mode::replace, " \t\r\n\u0085 ", " Sunset ", " Sunset "},
        {"template blank, current absent", Mode::replace, "   ", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XMPPayload values;
        values.iptcCore.headline = c.templateText;
        values.iptcCore.creditLine = c.templateText;
        values.iptcCore.instructions = c.templateText;
        XMPPayload target;
        target.iptcCore.headline = c.current;
        target.iptcCore.creditLine = c.current;
        target.iptcCore.instructions = c.current;
        const auto result = templateWith(values, {"headline", "creditLine", "instructions"},
                                         {{"headline", c.mode}, {"creditLine", c.mode}, {"instructions", c.mode}})
                                .apply(target);
        EXPECT_EQ(result.iptcCore.headline, c.expected);
        EXPECT_EQ(result.iptcCore.creditLine, c.expected);
        EXPECT_EQ(result.iptcCore.instructions, c.expected);
    }
}

TEST(XMPMetadataTemplate, LanguageAlternativeMergeWorksOnTheDefaultText)
{
    const AltLang sunset{"Sunset", Variants{{"de", "Sonnenuntergang"}}};
    const AltLang beach{"Beach", Variants{{"fr", "Plage"}}};
    struct Case {
        const char* name;
        Mode mode;
        std::optional<AltLang> templateValue;
        std::optional<AltLang> current;
        std::optional<AltLang> expected;
    };
    const Case cases[] = {
        {"replace takes the template whole", Mode::replace, beach, sunset, beach},
        {"append joins the defaults and keeps the target's variants", Mode::append,
         AltLang{" Beach ", Variants{{"fr", "Plage"}}}, AltLang{"Sunset\n", Variants{{"de", "x"}}},
         AltLang{"Sunset Beach", Variants{{"de", "x"}}}},
        {"prepend joins the defaults and keeps the target's variants", Mode::prepend, beach, sunset,
         AltLang{"Beach Sunset", Variants{{"de", "Sonnenuntergang"}}}},
        {"append to a target without variants adds none", Mode::append, beach, AltLang{"Sunset", std::nullopt},
         AltLang{"Sunset Beach", std::nullopt}},
        {"template absent", Mode::replace, std::nullopt, sunset, sunset},
        {"template without default text", Mode::replace, AltLang{std::nullopt, Variants{{"fr", "Plage"}}}, sunset,
         sunset},
        {"blank default with variants leaves the target", Mode::replace, AltLang{"  ", Variants{{"fr", "Plage"}}},
         sunset, sunset},
        {"current absent: template untrimmed", Mode::append, AltLang{" Beach ", Variants{{"fr", "Plage"}}},
         std::nullopt, AltLang{" Beach ", Variants{{"fr", "Plage"}}}},
        {"current without default", Mode::prepend, beach, AltLang{std::nullopt, Variants{{"de", "x"}}}, beach},
        {"current blank default", Mode::append, beach, AltLang{" ", Variants{{"de", "x"}}}, beach},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto keys = {"title", "caption", "copyright", "usageTerms"};
        XMPPayload values;
        XMPPayload target;
        QHash<QString, Mode> modes;
        for (auto* payload : {&values, &target}) {
            const auto& value = payload == &values ? c.templateValue : c.current;
            payload->iptcCore.title = value;
            payload->iptcCore.description = value;
            payload->iptcCore.copyrightNotice = value;
            payload->iptcCore.usageTerms = value;
        }
        QSet<QString> enabled;
        for (const char* key : keys) {
            enabled.insert(QString::fromLatin1(key));
            modes.insert(QString::fromLatin1(key), c.mode);
        }
        const auto result = templateWith(values, enabled, modes).apply(target);
        EXPECT_EQ(result.iptcCore.title, c.expected);
        EXPECT_EQ(result.iptcCore.description, c.expected);
        EXPECT_EQ(result.iptcCore.copyrightNotice, c.expected);
        EXPECT_EQ(result.iptcCore.usageTerms, c.expected);
    }
}

TEST(XMPMetadataTemplate, ListMergeByModeWithoutAddingDuplicates)
{
    using List = std::optional<Texts>;
    struct Case {
        const char* name;
        std::optional<Mode> mode; // nothing: no entry in the map
        List templateList;
        List current;
        List expected;
    };
    const Case cases[] = {
        {"replace keeps template duplicates", Mode::replace, Texts{"b", "c", "c"}, Texts{"a", "b"},
         Texts{"b", "c", "c"}},
        {"append adds new ones once", Mode::append, Texts{"b", "c", "c"}, Texts{"a", "b"}, Texts{"a", "b", "c"}},
        {"prepend puts new ones first", Mode::prepend, Texts{"b", "c", "c"}, Texts{"a", "b"}, Texts{"c", "a", "b"}},
        {"append keeps current duplicates", Mode::append, Texts{"b"}, Texts{"a", "a"}, Texts{"a", "a", "b"}},
        {"append to absent", Mode::append, Texts{"b", "b"}, std::nullopt, Texts{"b"}},
        {"prepend to absent", Mode::prepend, Texts{"b", "a", "b"}, std::nullopt, Texts{"b", "a"}},
        {"empty template, replace clears", Mode::replace, Texts{}, Texts{"a", "b"}, std::nullopt},
        {"absent template, no mode clears", std::nullopt, std::nullopt, Texts{"a", "b"}, std::nullopt},
        {"empty template, append keeps", Mode::append, Texts{}, Texts{"a", "b"}, Texts{"a", "b"}},
        {"absent template, prepend keeps", Mode::prepend, std::nullopt, Texts{"a", "b"}, Texts{"a", "b"}},
        {"absent template, append keeps absent", Mode::append, std::nullopt, std::nullopt, std::nullopt},
    };
    const char* keys[] = {"keywords",          "sceneCodes",         "subjectCodes",
                          "modelReleaseIds",   "propertyReleaseIds", "organizationNames",
                          "organizationCodes", "personNames",        "eventIds"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XMPPayload values;
        XMPPayload target;
        QSet<QString> enabled;
        QHash<QString, Mode> modes;
        for (const char* key : keys) {
            enabled.insert(QString::fromLatin1(key));
            if (c.mode)
                modes.insert(QString::fromLatin1(key), *c.mode);
        }
        for (auto* payload : {&values, &target}) {
            const auto& list = payload == &values ? c.templateList : c.current;
            payload->iptcCore.keywords = list;
            payload->iptcCore.sceneCodes = list;
            payload->iptcCore.subjectCodes = list;
            payload->iptcExtension.modelReleaseIds = list;
            payload->iptcExtension.propertyReleaseIds = list;
            payload->iptcExtension.organizationNames = list;
            payload->iptcExtension.organizationCodes = list;
            payload->iptcExtension.personNames = list;
            payload->iptcExtension.eventIds = list;
        }
        const auto result = templateWith(values, enabled, modes).apply(target);
        for (const auto* list : {&result.iptcCore.keywords, &result.iptcCore.sceneCodes, &result.iptcCore.subjectCodes,
                                 &result.iptcExtension.modelReleaseIds, &result.iptcExtension.propertyReleaseIds,
                                 &result.iptcExtension.organizationNames, &result.iptcExtension.organizationCodes,
                                 &result.iptcExtension.personNames, &result.iptcExtension.eventIds})
            EXPECT_EQ(*list, c.expected);
    }
}

// Structure lists count an element as present only when every field is
// equal; integers compare by value.
TEST(XMPMetadataTemplate, ListMergeComparesWholeElements)
{
    CVTerm renamed = cvTerm("genre-1");
    renamed.cvTermName = AltLang::fromText("other name");
    IPTCLocation elsewhere = location("Bergen");
    elsewhere.gpsLatitude = 60.4;

    XMPPayload values;
    values.iptcExtension.genres = std::vector<CVTerm>{cvTerm("genre-1"), renamed};
    values.iptcExtension.locationsShown = std::vector<IPTCLocation>{location("Bergen"), elsewhere};
    values.iptcExtension.modelAges = std::vector<qint64>{17, 30, 30};
    values.iptcExtension.contributors = std::vector<EntityWithRole>{entityWithRole()};
    values.iptcExtension.licensors = std::vector<Licensor>{licensor()};
    XMPPayload target;
    target.iptcExtension.genres = std::vector<CVTerm>{cvTerm("genre-1")};
    target.iptcExtension.locationsShown = std::vector<IPTCLocation>{location("Bergen")};
    target.iptcExtension.modelAges = std::vector<qint64>{25, 17};
    target.iptcExtension.contributors = std::vector<EntityWithRole>{entityWithRole()};

    const QSet<QString> keys{"genres", "locationsShown", "modelAges", "contributors", "licensors"};
    QHash<QString, Mode> modes;
    for (const auto& key : keys)
        modes.insert(key, Mode::append);
    auto result = templateWith(values, keys, modes).apply(target);
    EXPECT_EQ(result.iptcExtension.genres, (std::vector<CVTerm>{cvTerm("genre-1"), renamed}));
    EXPECT_EQ(result.iptcExtension.locationsShown, (std::vector<IPTCLocation>{location("Bergen"), elsewhere}));
    EXPECT_EQ(result.iptcExtension.modelAges, (std::vector<qint64>{25, 17, 30}));
    EXPECT_EQ(result.iptcExtension.contributors, std::vector<EntityWithRole>{entityWithRole()});
    EXPECT_EQ(result.iptcExtension.licensors, std::vector<Licensor>{licensor()});

    for (const auto& key : keys)
        modes.insert(key, Mode::prepend);
    result = templateWith(values, keys, modes).apply(target);
    EXPECT_EQ(result.iptcExtension.modelAges, (std::vector<qint64>{30, 25, 17}));
    EXPECT_EQ(result.iptcExtension.genres, (std::vector<CVTerm>{renamed, cvTerm("genre-1")}));
}

// Copy keys ignore the mode, do not trim and clear with an absent value.
TEST(XMPMetadataTemplate, CopyKeysTakeTheTemplateValueAsItStands)
{
    XMPPayload target = fullPayload();
    XMPPayload values;
    values.iptcCore.jobId = "  J1 ";
    values.iptcCore.creatorNames = Texts{"New creator"};
    values.iptcExtension.products = std::vector<Product>{};
    values.iptcCore.city = "Oslo";
    const QSet<QString> keys{"jobId",       "creator",           "products", "registryEntries",   "altText",
                             "dateCreated", "maxAvailableWidth", "location", "digitalSourceType", "eventName"};
    for (const Mode mode : {Mode::replace, Mode::append, Mode::prepend}) {
        SCOPED_TRACE(modeName(mode));
        QHash<QString, Mode> modes;
        for (const auto& key : keys)
            modes.insert(key, mode);
        const auto result = templateWith(values, keys, modes).apply(target);
        EXPECT_EQ(result.iptcCore.jobId, QString("  J1 "));
        EXPECT_EQ(result.iptcCore.creatorNames, Texts{"New creator"});
        EXPECT_EQ(result.iptcExtension.products, std::vector<Product>{});
        EXPECT_EQ(result.iptcExtension.registryEntries, std::nullopt);
        EXPECT_EQ(result.iptcCore.altTextAccessibility, std::nullopt);
        EXPECT_EQ(result.iptcCore.dateCreated, std::nullopt);
        EXPECT_EQ(result.iptcExtension.maxAvailableWidth, std::nullopt);
        EXPECT_EQ(result.iptcExtension.digitalSourceType, std::nullopt);
        EXPECT_EQ(result.iptcExtension.eventName, std::nullopt);
        // "location" writes all five legacy fields, absent ones included.
        EXPECT_EQ(result.iptcCore.city, QString("Oslo"));
        EXPECT_EQ(result.iptcCore.provinceState, std::nullopt);
        EXPECT_EQ(result.iptcCore.country, std::nullopt);
        EXPECT_EQ(result.iptcCore.countryCode, std::nullopt);
        EXPECT_EQ(result.iptcCore.sublocation, std::nullopt);
        // Untouched neighbours.
        EXPECT_EQ(result.iptcCore.headline, target.iptcCore.headline);
        EXPECT_EQ(result.iptcExtension.artworkOrObjects, target.iptcExtension.artworkOrObjects);
    }
}

TEST(XMPMetadataTemplate, ContactKeys)
{
    const ContactInfo full = contactInfo();
    const ContactInfo onlyEmail{.emailWork = "me@example.com"};
    const ContactInfo onlyCity{.city = "Oslo"};
    struct Case {
        const char* name;
        QSet<QString> keys;
        std::optional<ContactInfo> templateInfo;
        std::optional<ContactInfo> current;
        std::optional<ContactInfo> expected;
    };
    ContactInfo fullWithTemplateEmail = full;
    fullWithTemplateEmail.emailWork = onlyEmail.emailWork;
    ContactInfo fullWithoutEmail = full;
    fullWithoutEmail.emailWork.reset();
    ContactInfo cityAndEmail = onlyCity;
    cityAndEmail.emailWork = onlyEmail.emailWork;
    ContactInfo blankEmail{.emailWork = " "};
    const Case cases[] = {
        {"contact replaces the whole info", {"contact"}, onlyEmail, full, onlyEmail},
        {"contact with no texts clears", {"contact"}, ContactInfo{}, full, std::nullopt},
        {"contact absent clears", {"contact"}, std::nullopt, full, std::nullopt},
        {"one field set into a full info", {"contactEmail"}, onlyEmail, full, fullWithTemplateEmail},
        {"one field set into an absent info", {"contactEmail"}, onlyEmail, std::nullopt, onlyEmail},
        {"one field untrimmed", {"contactEmail"}, blankEmail, std::nullopt, blankEmail},
        {"template without info clears the field", {"contactEmail"}, std::nullopt, full, fullWithoutEmail},
        {"clearing the last text clears the info", {"contactEmail"}, onlyCity, onlyEmail, std::nullopt},
        {"single keys after contact work on its result", {"contact", "contactCity"}, onlyEmail, full, onlyEmail},
        {"single keys: city then e-mail", {"contactCity", "contactEmail"}, cityAndEmail, std::nullopt, cityAndEmail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XMPPayload values;
        values.iptcCore.creatorContactInfo = c.templateInfo;
        XMPPayload target;
        target.iptcCore.creatorContactInfo = c.current;
        QHash<QString, Mode> modes;
        for (const auto& key : c.keys)
            modes.insert(key, Mode::append);
        EXPECT_EQ(templateWith(values, c.keys, modes).apply(target).iptcCore.creatorContactInfo, c.expected);
    }

    // Each single key reaches its own text of the contact info.
    struct FieldCase {
        const char* key;
        std::optional<QString> ContactInfo::*field;
    };
    const FieldCase fields[] = {{"contactEmail", &ContactInfo::emailWork},
                                {"contactPhone", &ContactInfo::phoneWork},
                                {"contactWebsite", &ContactInfo::webUrl},
                                {"contactAddress", &ContactInfo::address},
                                {"contactCity", &ContactInfo::city},
                                {"contactState", &ContactInfo::region},
                                {"contactPostalCode", &ContactInfo::postalCode},
                                {"contactCountry", &ContactInfo::country}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.key);
        XMPPayload values;
        values.iptcCore.creatorContactInfo = full;
        ContactInfo expected;
        expected.*f.field = full.*f.field;
        EXPECT_EQ(templateWith(values, {QString::fromLatin1(f.key)}).apply(XMPPayload{}).iptcCore.creatorContactInfo,
                  expected);
    }
}

TEST(XMPMetadataTemplate, StoredFormRoundTripsAndRejectsBadShapes)
{
    const XMPMetadataTemplate full =
        templateWith(fullPayload(), {"title", "keywords", "unknownKey"},
                     {{"title", Mode::append}, {"keywords", Mode::prepend}, {"headline", Mode::replace}});
    EXPECT_EQ(jsonRoundTrip(full), full);
    EXPECT_EQ(jsonRoundTrip(XMPMetadataTemplate{}), XMPMetadataTemplate{});

    const Json encoded = XMPMetadataTemplate{};
    EXPECT_EQ(encoded,
              Json::parse(R"({"payload":{"iptcCore":{},"iptcExtension":{},"workflow":{},"vantrel":{},"crop":{}},
                              "enabledFields":[],"mergeModes":{}})"));

    const auto decoded = decodeText<XMPMetadataTemplate>(
        R"({"payload":{"iptcCore":{"headline":"H"},"iptcExtension":{},"workflow":{},"vantrel":{},"crop":{}},
            "enabledFields":["headline","title","headline"],"mergeModes":{"headline":"append"}})");
    EXPECT_EQ(decoded.payload.iptcCore.headline, QString("H"));
    EXPECT_EQ(decoded.enabledFields, (QSet<QString>{"headline", "title"}));
    EXPECT_EQ(decoded.mergeModes, (QHash<QString, Mode>{{"headline", Mode::append}}));

    const char* payload = R"("payload":{"iptcCore":{},"iptcExtension":{},"workflow":{},"vantrel":{},"crop":{}})";
    const std::string bad[] = {
        std::string("{") + payload + R"(,"enabledFields":[],"mergeModes":{"title":"merge"}})",
        std::string("{") + payload + R"(,"enabledFields":[]})",
        std::string("{") + payload + R"(,"mergeModes":{}})",
        R"({"enabledFields":[],"mergeModes":{}})",
        std::string("{") + payload + R"(,"enabledFields":"title","mergeModes":{}})",
        std::string("{") + payload + R"(,"enabledFields":[1],"mergeModes":{}})",
        std::string("{") + payload + R"(,"enabledFields":[],"mergeModes":["title"]})",
        std::string("{") + payload + R"(,"enabledFields":[],"mergeModes":{"title":null}})",
        R"({"payload":{},"enabledFields":[],"mergeModes":{}})",
    };
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeText<XMPMetadataTemplate>(text.c_str()), DecodingError);
    }
}
