// Every variable the catalogue offers must get a value from a fully
// described item; a name the catalogue lists but no builder sets (or sets
// under another spelling) would silently render as the missing value.

#include "Kestrum/metadata/EXIFData.h"
#include "Kestrum/metadata/VideoMetadata.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/templates/TemplateRenderOptions.h"
#include "Kestrum/templates/TemplateSubject.h"
#include "Kestrum/templates/TemplateVariables.h"
#include "Kestrum/xmp/XMPPayload.h"
#include "TemplateTestSupport.h"
#include "tests/support/FullEXIFSample.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::testing;

namespace {

TemplateSubject richSubject()
{
    TemplateSubject subject;
    subject.cullable.baseName = QStringLiteral("DSC_0001");
    const QString path = QStringLiteral("/Volumes/SD/DCIM/100FUJI/DSC_0001.RAF");
    subject.cullable.assets = {MediaAsset(MediaAssetRef{MediaEndpointID{}, fileURLText(path)}, MediaAssetKind::raw,
                                          QStringLiteral("DSC_0001.RAF"), QStringLiteral("RAF"), 25'165'824, false, {},
                                          std::nullopt, utc(2025, 6, 1), utc(2025, 6, 2, 8, 9, 10))};

    // The capture date, sub-seconds, exposure compensation and position are
    // the ones the cases below check.
    EXIFData e = vantrel::test::fullEXIFSample();
    e.dateTimeOriginal = utc(2025, 12, 25, 14, 30, 45);
    e.subSecTimeOriginal = "45";
    e.exposureBiasValue = 0.7;
    e.gpsLatitude = 48.8566;
    e.gpsLongitude = 2.3522;
    subject.exif = e;

    VideoMetadata video;
    video.durationSeconds = 83.4;
    video.nominalFrameRate = 29.97;
    video.codec = "HEVC";
    video.estimatedDataRate = 100'000'000;
    video.hasAudio = true;
    video.whiteBalanceKelvin = 5500;
    video.shutterAngle = 180;
    subject.video = video;

    XMPPayload& payload = subject.xmpPayload;
    payload.workflow.rating = 4;
    payload.workflow.label = ColorLabel::red;
    payload.vantrel.isFlagged = true;
    payload.vantrel.isFavorite = false;

    IPTCCore& core = payload.iptcCore;
    core.title = alt("Title");
    core.headline = "Headline";
    core.description = alt("Caption");
    core.keywords = std::vector<QString>{"a", "b"};
    core.altTextAccessibility = alt("Alt");
    core.extendedDescriptionAccessibility = alt("Extended");
    core.intellectualGenre = "Genre";
    core.category = "sp";
    core.sceneCodes = std::vector<QString>{"011800"};
    core.subjectCodes = std::vector<QString>{"15000000"};
    core.creatorNames = std::vector<QString>{"Creator"};
    core.creatorJobTitle = "Job title";
    core.copyrightNotice = alt("Copyright");
    core.creatorContactInfo = ContactInfo{.address = "Address",
                                          .city = "Contact city",
                                          .country = "Contact country",
                                          .emailWork = "mail@example.com",
                                          .phoneWork = "555",
                                          .postalCode = "12345",
                                          .region = "Region",
                                          .webUrl = "https://example.com"};
    core.sublocation = "Fort Point";
    core.city = "San Francisco";
    core.provinceState = "California";
    core.country = "United States";
    core.countryCode = "US";
    core.creditLine = "Credit";
    core.source = "Source";
    core.usageTerms = alt("Usage");
    core.instructions = "Instructions";
    core.jobId = "J-1";
    core.descriptionWriter = "Writer";
    core.dateCreated = utc(2025, 6, 15, 18);

    IPTCExtension& ext = payload.iptcExtension;
    CVTerm term;
    term.cvTermName = alt("Term");
    ext.genres = std::vector<CVTerm>{term};
    ext.aboutCvTerms = std::vector<CVTerm>{term};
    IPTCLocation location;
    location.city = "Paris";
    ext.locationsCreated = std::vector<IPTCLocation>{location};
    ext.locationsShown = std::vector<IPTCLocation>{location};
    ext.personNames = std::vector<QString>{"Person"};
    PersonDetails person;
    person.name = alt("Person");
    ext.personsWithDetails = std::vector<PersonDetails>{person};
    ext.organizationNames = std::vector<QString>{"Org"};
    ext.organizationCodes = std::vector<QString>{"ORG"};
    ext.eventName = alt("Event");
    ext.eventIds = std::vector<QString>{"E-1"};
    ext.webStatementOfRights = "https://example.com/rights";
    ext.dataMining = DataMiningPermission::notProhibited;
    const Entity entity{"Entity", "ID-1"};
    ext.copyrightOwners = std::vector<Entity>{entity};
    Licensor licensor;
    licensor.name = "Licensor";
    ext.licensors = std::vector<Licensor>{licensor};
    ext.imageSuppliers = std::vector<Entity>{entity};
    ext.imageSupplierImageId = "S-1";
    ext.imageCreators = std::vector<Entity>{entity};
    ext.imageCreatorImageId = "C-1";
    EntityWithRole contributor;
    contributor.name = alt("Contributor");
    ext.contributors = std::vector<EntityWithRole>{contributor};
    ext.otherConstraints = alt("Constraints");
    ext.digitalImageGuid = "GUID";
    ext.modelReleaseStatus = ModelReleaseStatus::unlimited;
    ext.modelReleaseIds = std::vector<QString>{"MR-1"};
    ext.propertyReleaseStatus = PropertyReleaseStatus::none;
    ext.propertyReleaseIds = std::vector<QString>{"PR-1"};
    ext.modelAges = std::vector<qint64>{25};
    ext.minorModelAgeDisclosure = MinorModelAgeDisclosure::age25OrOver;
    ext.additionalModelInfo = "Model info";
    Product product;
    product.name = alt("Product");
    ext.products = std::vector<Product>{product};
    ArtworkOrObject artwork;
    artwork.title = alt("Artwork");
    ext.artworkOrObjects = std::vector<ArtworkOrObject>{artwork};
    RegistryEntry entry;
    entry.itemId = "R-1";
    ext.registryEntries = std::vector<RegistryEntry>{entry};
    ext.maxAvailableWidth = 8000;
    ext.maxAvailableHeight = 6000;
    ext.digitalSourceType = DigitalSourceType::digitalCapture;
    ext.aiSystemUsed = "AI";
    ext.aiSystemVersionUsed = "1.0";
    ext.aiPromptWriterName = "Prompter";
    ext.aiPromptInformation = "Prompt";
    return subject;
}

TemplateRenderOptions richOptions()
{
    TemplateRenderOptions options;
    options.outputStyle = TemplateOutputStyle::path;
    options.sequence = TemplateSequence(1, 4);
    options.sequenceIndex = 0;
    options.ingestSequence = TemplateSequence(7, 3);
    options.ingestSequenceIndex = 2;
    options.batchSize = 150;
    options.imageNumber = 42;
    for (const auto& variable : TemplateVariables::byCategory().at(TemplateVariableCategory::session))
        options.sessionVariables.insert(variable.name().mid(QStringLiteral("Session.").size()), "value");
    return options;
}

} // namespace

TEST(TemplateVariableCatalog, EveryVariableRendersForAFullyDescribedItem)
{
    const auto renderer = fixedRenderer(utc(2025, 12, 25, 14, 30, 45, 230));
    const auto subject = richSubject();
    for (const auto style : {TemplateOutputStyle::path, TemplateOutputStyle::display}) {
        auto options = richOptions();
        options.outputStyle = style;
        const auto values = renderer.variableValues(subject, options);
        for (const auto& variable : TemplateVariables::all()) {
            SCOPED_TRACE(variable.value.toStdString());
            EXPECT_TRUE(values.contains(variable.name()));
            // The token as the catalogue offers it renders to text in both
            // styles, never to the missing value.
            const QString rendered = TemplateRenderer::substitute(variable.value, values, options);
            EXPECT_NE(rendered, options.missingValue);
            EXPECT_FALSE(rendered.contains(u'{'));
        }
    }
}

TEST(TemplateVariableCatalog, ValuesComeFromTheirOwnSource)
{
    // One variable of each source, rendered through the catalogue token, so
    // that a builder reading the wrong field shows up.
    const auto renderer = fixedRenderer(utc(2025, 12, 25, 14, 30, 45, 230));
    const auto subject = richSubject();
    const auto options = richOptions();
    struct Case {
        const char* token;
        const char* expected;
    };
    const Case cases[] = {
        {"{Year}", "2025"}, // EXIF capture date wins over the IPTC creation date
        {"{SubSecond}", "45"},
        {"{IPTC.DateCreated}", "2025-06-15"},
        {"{IPTC.WireDate}", "Sunday, Jun. 15, 2025"},
        {"{ModifiedDateTime}", "2025-06-02_08-09-10"},
        {"{NowSubSecond}", "230"},
        {"{Yesterday}", "2025-12-24"},
        {"{Tomorrow}", "2025-12-26"},
        {"{FileType}", "RAW"},
        {"{FileSize}", "24MB"},
        {"{Rating}", "4"},
        {"{ColorLabel}", "Red"},
        {"{IsFlagged}", "1"},
        {"{IsFavorite}", "0"},
        {"{FolderNum}", "100"},
        {"{ParentFolder}", "DCIM"},
        {"{ShutterSpeed}", "1-250"},
        {"{AspectRatio}", "3x2"},
        {"{ExposureComp}", "+0.7"},
        {"{VideoDuration}", "00-01-23"},
        {"{VideoShutterAngle}", "180deg"},
        {"{GPSCoordinates}", "48.856600,2.352200"},
        {"{TakenLocation}", "Fort Point, San Francisco, California, United States"},
        {"{Sequence}", "0001"},
        {"{IngestSequence}", "009"},
        {"{ImageNumber}", "42"},
        {"{Total}", "150"},
        {"{Session.Client}", "value"},
        {"{IPTC.Creator}", "Creator"},
        {"{IPTC.ContactWebsite}", "https://example.com"},
        {"{IPTC.LocationsShown}", "Paris"},
        {"{IPTC.ModelReleaseStatus}", "Unlimited"},
        {"{IPTC.PropertyReleaseStatus}", "None"},
        {"{IPTC.MinorModelAgeDisclosure}", "25 or Over"},
        {"{IPTC.Licensors}", "Licensor"},
        {"{IPTC.ImageCreatorIds}", "ID-1"},
        {"{IPTC.MaxAvailableHeight}", "6000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(renderer.render(c.token, subject, options), c.expected);
    }
}

TEST(TemplateVariableCatalog, ModifiersApplyToEveryKindOfValue)
{
    const auto renderer = fixedRenderer(utc(2025, 12, 25, 14, 30, 45, 230));
    auto subject = richSubject();
    subject.exif->imageWidth = 0; // an aspect ratio of "Unknown"
    subject.xmpPayload.workflow.rating.reset();
    auto options = richOptions();
    options.outputStyle = TemplateOutputStyle::display;
    struct Case {
        const char* token;
        const char* expected;
    };
    const Case cases[] = {
        {"{DateTime:0,4}", "2025"},                            // a date
        {"{DateTime | chars:6-7}", "12"},                      //
        {"{MonthName | upper | first:3}", "DEC"},              // a locale name
        {"{ISO | pad:5}", "00400"},                            // a number
        {"{Sequence | drop first:2}", "01"},                   // a padded sequence
        {"{ShutterSpeed | replace:\"/\" \"-\"}", "1-250"},     // a display form
        {"{IPTC.Keywords | last:1}", "b"},                     // a list
        {"{IPTC.Keywords:0:tr:, /+}", "a+b"},                  //
        {"{IPTC.Title:0:lc}", "title"},                        // a language alternative
        {"{IPTC.ModelReleaseStatus | lower}", "unlimited"},    // an enumeration
        {"{Session.Client | title}", "Value"},                 // a session value
        {"{AspectRatio | default:\"n/a\"}", "n/a"},            // the value "Unknown"
        {"{AspectRatio | pad:9}", "Unknown"},                  //
        {"{Rating | default:\"unrated\" | upper}", "UNRATED"}, // no value at all
        {"{Rating | pad:2}", "{Rating | pad:2}"},              //
        {"{VideoShutterAngle | drop last:1}", "180"},          // a unit sign
        {"{TakenLocation:-13}", "United States"},              // a joined text
        {"{GPSCoordinates | from:11 | first:2}", "2."},        //
    };
    const auto values = renderer.variableValues(subject, options);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(TemplateRenderer::substitute(QString::fromUtf8(c.token), values, options),
                  QString::fromUtf8(c.expected));
    }
}
