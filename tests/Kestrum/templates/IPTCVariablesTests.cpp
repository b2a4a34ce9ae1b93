#include "Kestrum/templates/TemplateRenderOptions.h"
#include "Kestrum/templates/TemplateSubject.h"
#include "Kestrum/xmp/XMPPayload.h"
#include "TemplateTestSupport.h"
#include "VariableExpectations.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::testing;

namespace {

TemplateVariableMap iptcVariables(const XMPPayload& payload, std::optional<QDateTime> captureDate = std::nullopt)
{
    TemplateVariableMap map;
    fixedRenderer(utc(2030, 1, 1)).addIPTCVariables(map, payload, captureDate);
    return map;
}

} // namespace

TEST(IPTCVariables, CoreFields)
{
    XMPPayload payload;
    IPTCCore& core = payload.iptcCore;
    core.title = alt("Golden Gate");
    core.headline = "Fog rolls in";
    core.description = alt("The bridge at dawn");
    core.keywords = std::vector<QString>{"landscape", "bridge", "sunset"};
    core.altTextAccessibility = alt("A red bridge");
    core.extendedDescriptionAccessibility = alt("Long text");
    core.intellectualGenre = "Feature";
    core.category = "sp";
    core.sceneCodes = std::vector<QString>{"011800", "011900"};
    core.subjectCodes = std::vector<QString>{};
    core.creatorNames = std::vector<QString>{"Ann", "Bob"};
    core.creatorJobTitle = "Staff";
    core.copyrightNotice = alt("(c) Ann");
    core.creatorContactInfo = ContactInfo{.address = "1 Main St", .emailWork = "ann@example.com"};
    core.sublocation = "Fort Point";
    core.city = "San Francisco";
    core.country = "United States";
    core.countryCode = "US";
    core.creditLine = "Agency";
    core.source = "Wire";
    core.usageTerms = alt("Editorial");
    core.instructions = "Embargo";
    core.jobId = "J-1";
    core.descriptionWriter = "Cal";

    expectVariables(iptcVariables(payload), {
                                                {"IPTC.Title", "Golden Gate"},
                                                {"IPTC.Headline", "Fog rolls in"},
                                                {"IPTC.Caption", "The bridge at dawn"},
                                                {"IPTC.Keywords", "landscape, bridge, sunset"},
                                                {"IPTC.AltText", "A red bridge"},
                                                {"IPTC.ExtendedDescription", "Long text"},
                                                {"IPTC.IntellectualGenre", "Feature"},
                                                {"IPTC.Category", "sp"},
                                                {"IPTC.SceneCodes", "011800, 011900"},
                                                {"IPTC.SubjectCodes", ""},
                                                {"IPTC.Creator", "Ann"},
                                                {"IPTC.CreatorJobTitle", "Staff"},
                                                {"IPTC.Copyright", "(c) Ann"},
                                                {"IPTC.ContactEmail", "ann@example.com"},
                                                {"IPTC.ContactAddress", "1 Main St"},
                                                {"IPTC.ContactCity", std::nullopt},
                                                {"IPTC.Sublocation", "Fort Point"},
                                                {"IPTC.City", "San Francisco"},
                                                {"IPTC.ProvinceState", std::nullopt},
                                                {"IPTC.Country", "United States"},
                                                {"IPTC.CountryCode", "US"},
                                                {"TakenCity", "San Francisco"},
                                                {"TakenState", std::nullopt},
                                                {"TakenCountry", "United States"},
                                                {"TakenCountryCode", "US"},
                                                {"TakenLocation", "Fort Point, San Francisco, United States"},
                                                {"IPTC.CreditLine", "Agency"},
                                                {"IPTC.Source", "Wire"},
                                                {"IPTC.UsageTerms", "Editorial"},
                                                {"IPTC.Instructions", "Embargo"},
                                                {"IPTC.JobId", "J-1"},
                                                {"IPTC.DescriptionWriter", "Cal"},
                                            });
}

TEST(IPTCVariables, AbsentEmptyAndLanguageVariants)
{
    XMPPayload payload;
    IPTCCore& core = payload.iptcCore;
    core.title = AltLang{std::nullopt, QHash<QString, QString>{{"de", "Titel"}}};
    core.keywords = std::vector<QString>{};
    core.creatorNames = std::vector<QString>{};
    core.city = "";
    core.sublocation = "Dock";
    const auto map = iptcVariables(payload);
    expectVariables(map, {{"IPTC.Title", std::nullopt},
                          {"IPTC.Keywords", ""},
                          {"IPTC.Creator", std::nullopt},
                          {"IPTC.City", ""},
                          {"TakenLocation", "Dock"},
                          {"IPTC.ContactEmail", std::nullopt},
                          {"IPTC.Year", std::nullopt},
                          {"IPTC.WireDate", std::nullopt},
                          {"IPTC.DateCreated", std::nullopt}});

    const auto empty = iptcVariables(XMPPayload{});
    EXPECT_TRUE(empty.isEmpty()) << empty.keys().join(",").toStdString();
}

TEST(IPTCVariables, DateFamilyFromTheCreationDateElseTheCaptureDate)
{
    XMPPayload payload;
    expectVariables(iptcVariables(payload, utc(2024, 2, 3, 4, 5, 6)), {{"IPTC.DateCreated", "2024-02-03"},
                                                                       {"IPTC.Year", "2024"},
                                                                       {"IPTC.Time", "04-05-06"},
                                                                       {"IPTC.SubSecond", std::nullopt},
                                                                       {"IPTC.WireDate", "Saturday, Feb. 3, 2024"}});

    payload.iptcCore.dateCreated = utc(2025, 6, 15, 18);
    const auto map = iptcVariables(payload, utc(2024, 2, 3, 4, 5, 6));
    expectVariables(map, {{"IPTC.DateCreated", "2025-06-15"},
                          {"IPTC.WireDate", "Sunday, Jun. 15, 2025"},
                          {"IPTC.AMPM", "PM"},
                          {"IPTC.Quarter", "Q2"},
                          {"Year", std::nullopt}});
    EXPECT_EQ(map.size(), 32); // 30 of the family without "SubSecond", the wire date and "DateCreated"
}

TEST(IPTCVariables, DateFamilyOfAnItemFollowsItsCaptureDate)
{
    // Through the whole map of an item, in a zone other than the dates' own.
    const auto renderer = fixedRenderer(utc(2030, 1, 1), QTimeZone("America/New_York"));
    TemplateSubject subject;
    EXIFData exif;
    exif.dateTimeOriginal = utc(2026, 1, 1, 2, 15, 30, 250);
    exif.subSecTimeOriginal = "25";
    subject.exif = exif;
    const auto fromCapture = renderer.variableValues(subject, {});
    expectVariables(fromCapture, {{"IPTC.DateCreated", "2025-12-31"},
                                  {"IPTC.Time", "21-15-30"},
                                  {"IPTC.TimeSortLong", "211530250"},
                                  {"IPTC.Hour12", "9"},
                                  {"IPTC.SubSecond", std::nullopt},
                                  {"SubSecond", "25"},
                                  {"IPTC.WireDate", "Wednesday, Dec. 31, 2025"}});
    for (const char* name : {"Year", "MonthName", "DayOfWeekShort", "WeekOfYear", "Quarter", "DateTime"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fromCapture.value(QStringLiteral("IPTC.") + QLatin1String(name)), fromCapture.value(name));
    }

    // A creation date at the same instant written in another zone gives the
    // same texts; one at another instant its own.
    subject.xmpPayload.iptcCore.dateCreated = exif.dateTimeOriginal->toTimeZone(QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(renderer.variableValues(subject, {}).value("IPTC.WireDate"), "Wednesday, Dec. 31, 2025");
    subject.xmpPayload.iptcCore.dateCreated = utc(2025, 6, 15, 18);
    expectVariables(renderer.variableValues(subject, {}),
                    {{"IPTC.WireDate", "Sunday, Jun. 15, 2025"}, {"IPTC.Time", "14-00-00"}, {"Time", "21-15-30"}});
}

TEST(IPTCVariables, ExtensionFields)
{
    XMPPayload payload;
    IPTCExtension& ext = payload.iptcExtension;
    CVTerm sport;
    sport.cvTermName = alt("Sport");
    CVTerm unnamed;
    unnamed.cvTermId = "x";
    ext.genres = std::vector<CVTerm>{sport, unnamed, sport};
    IPTCLocation fortPoint;
    fortPoint.sublocation = "Fort Point";
    fortPoint.city = "San Francisco";
    fortPoint.provinceState = "CA";
    fortPoint.countryName = "US";
    IPTCLocation onlyCode;
    onlyCode.countryCode = "US";
    ext.locationsCreated = std::vector<IPTCLocation>{fortPoint, onlyCode, fortPoint};
    ext.locationsShown = std::vector<IPTCLocation>{onlyCode};
    ext.personNames = std::vector<QString>{"Ann", "Bob"};
    PersonDetails person;
    person.name = alt("Cy");
    ext.personsWithDetails = std::vector<PersonDetails>{person};
    ext.eventName = alt("Final");
    ext.dataMining = DataMiningPermission::notProhibited;
    ext.imageSuppliers = std::vector<Entity>{Entity{"Agency", std::nullopt}, Entity{std::nullopt, "S-2"}};
    ext.imageCreators = std::vector<Entity>{Entity{"", "C-1"}, Entity{"Dee", "C-2"}};
    ext.copyrightOwners = std::vector<Entity>{};
    ext.modelReleaseStatus = ModelReleaseStatus::notApplicable;
    ext.propertyReleaseStatus = PropertyReleaseStatus::limited;
    ext.modelAges = std::vector<qint64>{25, 31};
    ext.minorModelAgeDisclosure = MinorModelAgeDisclosure::age25OrOver;
    ext.digitalSourceType = DigitalSourceType::trainedAlgorithmicMedia;
    RegistryEntry entry;
    entry.itemId = "R-9";
    ext.registryEntries = std::vector<RegistryEntry>{entry};
    ext.maxAvailableWidth = 8000;
    ext.otherConstraints = alt("None");
    ext.digitalImageGuid = "GUID";
    ext.aiSystemUsed = "Gen";

    expectVariables(
        iptcVariables(payload),
        {
            {"IPTC.Genres", "Sport, Sport"},
            {"IPTC.LocationsCreated", "Fort Point, San Francisco, CA, US, Fort Point, San Francisco, CA, US"},
            {"IPTC.LocationsShown", ""},
            {"IPTC.PersonNames", "Ann, Bob"},
            {"IPTC.PersonsWithDetails", "Cy"},
            {"IPTC.EventName", "Final"},
            {"IPTC.DataMining", "Not Prohibited"},
            {"IPTC.ImageSuppliers", "Agency"},
            {"IPTC.ImageSupplierIds", "S-2"},
            {"IPTC.ImageCreators", ", Dee"},
            {"IPTC.ImageCreatorIds", "C-1, C-2"},
            {"IPTC.CopyrightOwners", ""},
            {"IPTC.Licensors", std::nullopt},
            {"IPTC.ModelReleaseStatus", "Not Applicable"},
            {"IPTC.PropertyReleaseStatus", "Limited"},
            {"IPTC.ModelAges", "25, 31"},
            {"IPTC.MinorModelAgeDisclosure", "25 or Over"},
            {"IPTC.DigitalSourceType", "Trained Algorithmic Media"},
            {"IPTC.RegistryEntries", "R-9"},
            {"IPTC.MaxAvailableWidth", "8000"},
            {"IPTC.MaxAvailableHeight", std::nullopt},
            {"IPTC.OtherConstraints", "None"},
            {"IPTC.DigitalImageGUID", "GUID"},
            {"IPTC.AISystemUsed", "Gen"},
        });

    for (const auto& [permission, text] :
         {std::pair{DataMiningPermission::prohibited, "Prohibited"},
          std::pair{DataMiningPermission::prohibitedExceptSearchEngineIndexing, "Prohibited (except search indexing)"},
          std::pair{DataMiningPermission::prohibitedAiMlTraining, "Prohibited (AI/ML training)"},
          std::pair{DataMiningPermission::prohibitedGenerativeAiMlTraining, "Prohibited (generative AI/ML)"}}) {
        ext.dataMining = permission;
        EXPECT_EQ(iptcVariables(payload).value("IPTC.DataMining"), text);
    }
}
