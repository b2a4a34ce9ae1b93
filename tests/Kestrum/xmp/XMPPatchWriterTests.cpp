#include "Kestrum/xmp/XMPPatchWriter.h"

#include "Kestrum/xmp/XMPPayloadReader.h"

#include "tests/Kestrum/metadata/IPTCTestSupport.h"
#include "tests/Kestrum/xmp/XMPRoundTripSamples.h"
#include "tests/Kestrum/xmp/XMPPeerSupport.h"
#include "tests/Kestrum/xmp/XMPTestDocuments.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace vantrel::test;
namespace samples = vantrel::test::samples;

namespace {

constexpr auto dm = XMPNamespace::dynamicMedia;
constexpr auto crs = XMPNamespace::cameraRawSettings;

XMPPayloadPatch ratingAndFlagPatch(XMPPatchValue<std::int64_t> rating, XMPPatchValue<bool> flag)
{
    XMPPayloadPatch patch;
    patch.workflow.rating = rating;
    patch.vantrel.isFlagged = flag;
    return patch;
}

struct PickState {
    std::optional<std::int64_t> pick;
    std::optional<bool> good;
    std::optional<std::int64_t> rating;
    std::optional<bool> flagged;
    friend bool operator==(const PickState&, const PickState&) = default;
    friend std::ostream& operator<<(std::ostream& os, const PickState& s)
    {
        const auto put = [&](const char* name, auto value) {
            os << name << '=';
            if (value)
                os << *value;
            else
                os << "absent";
            os << ' ';
        };
        put("pick", s.pick);
        put("good", s.good);
        put("rating", s.rating);
        put("flagged", s.flagged);
        return os;
    }
};

PickState pickState(const XMPMeta& meta)
{
    return {meta.intProperty(dm, "pick"), meta.boolProperty(dm, "good"), meta.intProperty(XMPNamespace::xmp, "Rating"),
            meta.boolProperty(XMPNamespace::vantrel, "Flagged")};
}

} // namespace

TEST(XMPPatchWriter, AnEmptyPatchLeavesTheDocumentAsItWas)
{
    auto meta = xmpDocument("<xmp:Rating>2</xmp:Rating><xmpDM:pick>1</xmpDM:pick><crs:CropLeft>0.5</crs:CropLeft>"
                            "<dc:subject><rdf:Bag><rdf:li>a</rdf:li></rdf:Bag></dc:subject>");
    ASSERT_TRUE(meta);
    const QString before = packetOf(*meta);
    applyPatch(*meta, XMPPayloadPatch::empty());
    EXPECT_EQ(packetOf(*meta), before);
}

TEST(XMPPatchWriter, PickAndGoodFollowTheRatingAndFlag)
{
    using Rating = XMPPatchValue<std::int64_t>;
    using Flag = XMPPatchValue<bool>;
    struct Case {
        const char* name;
        const char* document;
        XMPPayloadPatch patch;
        PickState expected;
    };
    const Case cases[] = {
        {"rejecting wins over a flag", "<vantrel:Flagged>True</vantrel:Flagged><xmpDM:pick>1</xmpDM:pick>",
         ratingAndFlagPatch(Rating::set(-1), Flag::unchanged()), {-1, false, -1, true}},
        {"flagging an item without rating or pick", "", ratingAndFlagPatch(Rating::unchanged(), Flag::set(true)),
         {1, true, std::nullopt, true}},
        {"unflagging an item without rating or pick", "<vantrel:Flagged>True</vantrel:Flagged><xmpDM:good>True</xmpDM:good>",
         ratingAndFlagPatch(Rating::unchanged(), Flag::remove()), {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {"a rating keeps a zero pick", "<xmpDM:pick>0</xmpDM:pick><xmpDM:good>False</xmpDM:good>",
         ratingAndFlagPatch(Rating::set(3), Flag::unchanged()), {0, std::nullopt, 3, std::nullopt}},
        {"a rating turns a numeric pick into zero", "<xmpDM:pick>-1</xmpDM:pick><xmpDM:good>False</xmpDM:good>",
         ratingAndFlagPatch(Rating::set(3), Flag::unchanged()), {0, std::nullopt, 3, std::nullopt}},
        {"a rating leaves a missing pick missing", "", ratingAndFlagPatch(Rating::set(3), Flag::unchanged()),
         {std::nullopt, std::nullopt, 3, std::nullopt}},
        {"a text pick stays", "<xmpDM:pick>maybe</xmpDM:pick><xmpDM:good>True</xmpDM:good>",
         ratingAndFlagPatch(Rating::set(3), Flag::set(false)), {std::nullopt, std::nullopt, 3, false}},
        {"a stored flag survives a rating change", "<vantrel:Flagged>True</vantrel:Flagged>",
         ratingAndFlagPatch(Rating::set(5), Flag::unchanged()), {1, true, 5, true}},
        {"un-rejecting a flagged item", "<xmp:Rating>-1</xmp:Rating><xmpDM:pick>-1</xmpDM:pick>"
                                        "<vantrel:Flagged>True</vantrel:Flagged>",
         ratingAndFlagPatch(Rating::remove(), Flag::unchanged()), {1, true, std::nullopt, true}},
        {"removing both", "<xmp:Rating>2</xmp:Rating><xmpDM:pick>1</xmpDM:pick><vantrel:Flagged>True</vantrel:Flagged>",
         ratingAndFlagPatch(Rating::remove(), Flag::remove()), {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto meta = xmpDocument(c.document);
        ASSERT_TRUE(meta);
        applyPatch(*meta, c.patch);
        EXPECT_EQ(pickState(*meta), c.expected);
    }
}

TEST(XMPPatchWriter, PatchesWithoutRatingOrFlagLeaveThePickAlone)
{
    auto meta = xmpDocument("<xmpDM:pick>1</xmpDM:pick><xmpDM:good>False</xmpDM:good>");
    ASSERT_TRUE(meta);
    XMPPayloadPatch patch;
    patch.workflow.label = XMPPatchValue<ColorLabel>::set(ColorLabel::red);
    patch.vantrel.isFavorite = XMPPatchValue<bool>::set(true);
    applyPatch(*meta, patch);
    EXPECT_EQ(meta->intProperty(dm, "pick"), 1);
    EXPECT_EQ(meta->boolProperty(dm, "good"), false);
    EXPECT_EQ(meta->stringProperty(XMPNamespace::xmp, "Label"), QString("Red"));
    EXPECT_EQ(meta->boolProperty(XMPNamespace::vantrel, "Favorite"), true);
}

TEST(XMPPatchWriter, LabelNoneIsAnEmptyTextAndDeleteRemovesIt)
{
    auto meta = emptyXMPDocument();
    XMPPayloadPatch patch;
    patch.workflow.label = XMPPatchValue<ColorLabel>::set(ColorLabel::none);
    applyPatch(*meta, patch);
    EXPECT_EQ(meta->stringProperty(XMPNamespace::xmp, "Label"), QString(""));
    EXPECT_EQ(readXMPPayload(*meta).workflow.label, ColorLabel::none);
    patch.workflow.label = XMPPatchValue<ColorLabel>::remove();
    applyPatch(*meta, patch);
    EXPECT_EQ(meta->stringProperty(XMPNamespace::xmp, "Label"), std::nullopt);
}

TEST(XMPPatchWriter, ACompleteCropIsWrittenAsAWholeGroup)
{
    auto meta = xmpDocument("<crs:CropWidth>100</crs:CropWidth><crs:CropHeight>50</crs:CropHeight>"
                            "<crs:CropUnits>1</crs:CropUnits>");
    ASSERT_TRUE(meta);
    XMPPayloadPatch patch;
    patch.crop.hasCrop = XMPPatchValue<bool>::set(true);
    patch.crop.left = XMPPatchValue<double>::set(0.1);
    patch.crop.top = XMPPatchValue<double>::set(0.2);
    patch.crop.right = XMPPatchValue<double>::set(0.9);
    patch.crop.bottom = XMPPatchValue<double>::set(0.8);
    applyPatch(*meta, patch);
    EXPECT_EQ(meta->boolProperty(crs, "HasCrop"), true);
    EXPECT_EQ(meta->doubleProperty(crs, "CropLeft"), 0.1);
    EXPECT_EQ(meta->doubleProperty(crs, "CropTop"), 0.2);
    EXPECT_EQ(meta->doubleProperty(crs, "CropRight"), 0.9);
    EXPECT_EQ(meta->doubleProperty(crs, "CropBottom"), 0.8);
    EXPECT_EQ(meta->boolProperty(crs, "HasSettings"), false);
    EXPECT_EQ(meta->boolProperty(crs, "AlreadyApplied"), false);
    EXPECT_EQ(meta->doubleProperty(crs, "CropAngle"), 0.0);
    EXPECT_EQ(meta->intProperty(crs, "CropConstrainToWarp"), 0);
    for (const char* name : {"CropWidth", "CropHeight", "CropUnits"})
        EXPECT_EQ(meta->stringProperty(crs, name), std::nullopt) << name;

    // Values already there are kept when the crop is completed.
    auto applied = xmpDocument("<crs:HasCrop>True</crs:HasCrop><crs:CropLeft>0</crs:CropLeft><crs:CropTop>0</crs:CropTop>"
                               "<crs:CropRight>1</crs:CropRight><crs:AlreadyApplied>True</crs:AlreadyApplied>"
                               "<crs:CropAngle>2.5</crs:CropAngle><crs:CropConstrainToWarp>1</crs:CropConstrainToWarp>");
    ASSERT_TRUE(applied);
    XMPPayloadPatch bottom;
    bottom.crop.bottom = XMPPatchValue<double>::set(0.5);
    applyPatch(*applied, bottom);
    EXPECT_EQ(readXMPPayload(*applied).crop, (XMPCrop{true, true, 0, 0, 1, 0.5, 2.5, 1}));
}

TEST(XMPPatchWriter, AnIncompleteCropRemovesTheWholeGroup)
{
    struct Case {
        const char* name;
        const char* document;
        XMPCropPatch patch;
    };
    XMPCropPatch onlyAngle;
    onlyAngle.angle = XMPPatchValue<double>::set(3);
    XMPCropPatch deleteHasCrop;
    deleteHasCrop.hasCrop = XMPPatchValue<bool>::remove();
    const Case cases[] = {
        {"only an angle in a document without crop", "<crs:CropWidth>100</crs:CropWidth>", onlyAngle},
        {"hasCrop deleted",
         "<crs:HasSettings>True</crs:HasSettings><crs:HasCrop>True</crs:HasCrop><crs:CropLeft>0.1</crs:CropLeft>"
         "<crs:CropTop>0.1</crs:CropTop><crs:CropRight>0.9</crs:CropRight><crs:CropBottom>0.9</crs:CropBottom>"
         "<crs:CropAngle>1</crs:CropAngle><crs:AlreadyApplied>False</crs:AlreadyApplied>"
         "<crs:CropConstrainToWarp>0</crs:CropConstrainToWarp><crs:CropUnits>0</crs:CropUnits>",
         deleteHasCrop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto meta = xmpDocument(QString::fromUtf8(c.document) + "<crs:Exposure2012>0.5</crs:Exposure2012>");
        ASSERT_TRUE(meta);
        XMPPayloadPatch patch;
        patch.crop = c.patch;
        applyPatch(*meta, patch);
        for (const char* name : {"HasSettings", "HasCrop", "AlreadyApplied", "CropLeft", "CropTop", "CropRight",
                                 "CropBottom", "CropAngle", "CropWidth", "CropHeight", "CropUnits",
                                 "CropConstrainToWarp"})
            EXPECT_EQ(meta->stringProperty(crs, name), std::nullopt) << name;
        // Other camera-raw settings stay.
        EXPECT_EQ(meta->doubleProperty(crs, "Exposure2012"), 0.5);
    }
}

TEST(XMPPatchWriter, TextListsAreReplacedInTheirForm)
{
    auto meta = xmpDocument("<dc:subject>" + rdfArray("Bag", {"old", "older"}) + "</dc:subject>");
    ASSERT_TRUE(meta);
    XMPPayloadPatch patch;
    patch.iptcCore.keywords = XMPPatchValue<std::vector<QString>>::set({"c", "a", "b"});
    patch.iptcCore.creatorNames = XMPPatchValue<std::vector<QString>>::set({"Ana", "Bo"});
    patch.iptcExtension.modelAges = XMPPatchValue<std::vector<qint64>>::set({7, 12});
    applyPatch(*meta, patch);
    EXPECT_EQ(meta->stringArray(XMPNamespace::dc, "subject"), QStringList({"c", "a", "b"}));
    EXPECT_EQ(meta->stringArray(XMPNamespace::iptcExtension, "ModelAge"), QStringList({"7", "12"}));
    const QString packet = packetOf(*meta);
    EXPECT_TRUE(packet.contains(QRegularExpression("<dc:subject>\\s*<rdf:Bag>")));
    EXPECT_TRUE(packet.contains(QRegularExpression("<dc:creator>\\s*<rdf:Seq>")));
    EXPECT_TRUE(packet.contains(QRegularExpression("<Iptc4xmpExt:ModelAge>\\s*<rdf:Bag>")));

    patch = XMPPayloadPatch{};
    patch.iptcCore.keywords = XMPPatchValue<std::vector<QString>>::set({});
    patch.iptcCore.creatorNames = XMPPatchValue<std::vector<QString>>::remove();
    applyPatch(*meta, patch);
    EXPECT_EQ(meta->stringProperty(XMPNamespace::dc, "subject"), std::nullopt);
    EXPECT_EQ(meta->stringProperty(XMPNamespace::dc, "creator"), std::nullopt);
}

TEST(XMPPatchWriter, ControlledValuesAreWrittenAsVocabularyTexts)
{
    auto meta = emptyXMPDocument();
    XMPPayloadPatch patch;
    patch.iptcCore.copyrightStatus = XMPPatchValue<CopyrightStatus>::set(CopyrightStatus::publicDomain);
    patch.iptcExtension.modelReleaseStatus = XMPPatchValue<ModelReleaseStatus>::set(ModelReleaseStatus::limited);
    patch.iptcExtension.propertyReleaseStatus = XMPPatchValue<PropertyReleaseStatus>::set(PropertyReleaseStatus::none);
    patch.iptcExtension.minorModelAgeDisclosure =
        XMPPatchValue<MinorModelAgeDisclosure>::set(MinorModelAgeDisclosure::age25OrOver);
    patch.iptcExtension.dataMining = XMPPatchValue<DataMiningPermission>::set(DataMiningPermission::notProhibited);
    patch.iptcExtension.digitalSourceType = XMPPatchValue<DigitalSourceType>::set(DigitalSourceType::digitalCapture);
    applyPatch(*meta, patch);
    EXPECT_EQ(meta->stringProperty(XMPNamespace::xmpRights, "Marked"), QString("False"));
    EXPECT_EQ(meta->stringProperty(XMPNamespace::plus, "ModelReleaseStatus"),
              QString("http://ns.useplus.org/ldf/vocab/MR-LMR"));
    EXPECT_EQ(meta->stringProperty(XMPNamespace::plus, "PropertyReleaseStatus"),
              QString("http://ns.useplus.org/ldf/vocab/PR-NON"));
    EXPECT_EQ(meta->stringProperty(XMPNamespace::plus, "MinorModelAgeDisclosure"),
              QString("http://ns.useplus.org/ldf/vocab/AG-A25"));
    EXPECT_EQ(meta->stringProperty(XMPNamespace::plus, "DataMining"),
              QString("http://ns.useplus.org/ldf/vocab/DMI-UNSPECIFIED"));
    EXPECT_EQ(meta->stringProperty(XMPNamespace::iptcExtension, "DigitalSourceType"),
              QString("http://cv.iptc.org/newscodes/digitalsourcetype/digitalCapture"));

    patch = XMPPayloadPatch{};
    patch.iptcCore.copyrightStatus = XMPPatchValue<CopyrightStatus>::remove();
    applyPatch(*meta, patch);
    EXPECT_EQ(meta->stringProperty(XMPNamespace::xmpRights, "Marked"), std::nullopt);
}

TEST(XMPPatchWriter, EveryVocabularyTermReadsBack)
{
    const auto roundTrip = [](auto setField, auto getField, auto term) {
        auto meta = emptyXMPDocument();
        XMPPayloadPatch patch;
        setField(patch.iptcExtension, term);
        applyPatch(*meta, patch);
        EXPECT_EQ(getField(readXMPPayload(*meta).iptcExtension), term) << toString(term).toStdString();
    };
    for (const auto term : allCases<DigitalSourceType>())
        roundTrip([](auto& p, auto t) { p.digitalSourceType = XMPPatchValue<DigitalSourceType>::set(t); },
                  [](const IPTCExtension& e) { return e.digitalSourceType; }, term);
    for (const auto term : allCases<MinorModelAgeDisclosure>())
        roundTrip([](auto& p, auto t) { p.minorModelAgeDisclosure = XMPPatchValue<MinorModelAgeDisclosure>::set(t); },
                  [](const IPTCExtension& e) { return e.minorModelAgeDisclosure; }, term);
    for (const auto term : allCases<ModelReleaseStatus>())
        roundTrip([](auto& p, auto t) { p.modelReleaseStatus = XMPPatchValue<ModelReleaseStatus>::set(t); },
                  [](const IPTCExtension& e) { return e.modelReleaseStatus; }, term);
    for (const auto term : allCases<PropertyReleaseStatus>())
        roundTrip([](auto& p, auto t) { p.propertyReleaseStatus = XMPPatchValue<PropertyReleaseStatus>::set(t); },
                  [](const IPTCExtension& e) { return e.propertyReleaseStatus; }, term);
    for (const auto term : allCases<DataMiningPermission>())
        roundTrip([](auto& p, auto t) { p.dataMining = XMPPatchValue<DataMiningPermission>::set(t); },
                  [](const IPTCExtension& e) { return e.dataMining; }, term);
}

TEST(XMPPatchWriter, DatesAreStoredInUTCWithMilliseconds)
{
    auto meta = emptyXMPDocument();
    XMPPayloadPatch patch;
    const QDateTime instant(QDate(2024, 5, 1), QTime(14, 34, 56, 789), QTimeZone(2 * 3600));
    patch.workflow.metadataDate = XMPPatchValue<QDateTime>::set(instant);
    patch.iptcCore.dateCreated = XMPPatchValue<QDateTime>::set(instant);
    applyPatch(*meta, patch);
    EXPECT_EQ(meta->stringProperty(XMPNamespace::xmp, "MetadataDate"), QString("2024-05-01T12:34:56.789Z"));
    EXPECT_EQ(meta->stringProperty(XMPNamespace::photoshop, "DateCreated"), QString("2024-05-01T12:34:56.789Z"));
    EXPECT_EQ(readXMPPayload(*meta).workflow.metadataDate, instant);

    patch.workflow.metadataDate = XMPPatchValue<QDateTime>::remove();
    patch.iptcCore.dateCreated = XMPPatchValue<QDateTime>::unchanged();
    applyPatch(*meta, patch);
    EXPECT_EQ(meta->stringProperty(XMPNamespace::xmp, "MetadataDate"), std::nullopt);
    EXPECT_TRUE(meta->stringProperty(XMPNamespace::photoshop, "DateCreated"));
}

TEST(XMPPatchWriter, NothingIsAddedOfItsOwnAccord)
{
    auto meta = xmpDocument("<xmpMM:History><rdf:Seq><rdf:li rdf:parseType=\"Resource\">"
                            "<stEvt:softwareAgent>Tool 1</stEvt:softwareAgent></rdf:li></rdf:Seq></xmpMM:History>");
    ASSERT_TRUE(meta);
    XMPPayloadPatch patch;
    patch.workflow.rating = XMPPatchValue<std::int64_t>::set(2);
    patch.workflow.creatorTool = XMPPatchValue<QString>::set("Editor");
    patch.iptcCore.headline = XMPPatchValue<QString>::set("Headline");
    applyPatch(*meta, patch);
    for (const char* name : {"MetadataDate", "ModifyDate", "CreateDate"})
        EXPECT_EQ(meta->stringProperty(XMPNamespace::xmp, name), std::nullopt) << name;
    EXPECT_EQ(meta->arrayCount(XMPNamespace::xmpMM, "History"), 1);
    EXPECT_EQ(readXMPPayload(*meta).workflow.softwareAgent, QString("Tool 1"));
}

TEST(XMPPatchWriter, AFullPayloadReadsBackAsWritten)
{
    const XMPPayload payload = samples::roundTripPayload();
    auto meta = emptyXMPDocument();
    applyPatch(*meta, XMPPayloadPatch::difference(XMPPayload{}, payload, false));
    EXPECT_EQ(readXMPPayload(*meta), payload);

    // Deleting every field leaves nothing the readers see.
    applyPatch(*meta, XMPPayloadPatch::difference(payload, XMPPayload{}, false));
    EXPECT_EQ(readXMPPayload(*meta), XMPPayload{});
}

TEST(XMPPatchWriter, SidecarsAndJPEGsHoldWhatOtherProgramsRead)
{
    TempFolder folder;
    const QString sidecar = folder.filePath("written.xmp");
    const QString jpeg = folder.filePath("written.jpg");
    ASSERT_NO_FATAL_FAILURE(makeJPEG(jpeg));
    const XMPPayload payload = samples::roundTripPayload();
    for (const QString& path : {sidecar, jpeg}) {
        SCOPED_TRACE(path.toStdString());
        auto meta = XMPMeta::init();
        ASSERT_TRUE(meta);
        applyPatch(*meta, XMPPayloadPatch::difference(XMPPayload{}, payload, false));
        ASSERT_NO_THROW(meta->write(QUrl::fromLocalFile(path)));

        auto reread = XMPMeta::initWithFilePath(path);
        ASSERT_TRUE(reread);
        EXPECT_EQ(readXMPPayload(*reread), payload);

        const QJsonObject tags = exifToolXMP(path);
        EXPECT_EQ(tags["XMP-xmp:Rating"].toInt(), 4);
        EXPECT_EQ(tags["XMP-xmp:Label"].toString(), "Green");
        EXPECT_EQ(tags["XMP-xmpDM:Pick"].toInt(), 1);
        EXPECT_EQ(tags["XMP-xmpDM:Good"], QJsonValue(true));
        EXPECT_EQ(tags["XMP-vantrel:Flagged"], QJsonValue(true));
        EXPECT_EQ(tags["XMP-vantrel:StackId"].toString(), "stack-7");
        EXPECT_EQ(tags["XMP-crs:HasCrop"], QJsonValue(true));
        EXPECT_EQ(tags["XMP-crs:CropLeft"].toDouble(), 0.1);
        EXPECT_EQ(tags["XMP-crs:CropAngle"].toDouble(), 1.5);
        EXPECT_EQ(tags["XMP-dc:Subject"].toArray(), QJsonArray({"harbour", "boats", "dawn"}));
        EXPECT_EQ(tags["XMP-dc:Creator"].toArray(), QJsonArray({"Ana Lund", "Bo Berg"}));
        EXPECT_EQ(tags["XMP-dc:Title"].toString(), "Title");
        EXPECT_EQ(tags["XMP-dc:Title-de"].toString(), "Title (de)");
        EXPECT_EQ(tags["XMP-dc:Rights"].toString(), "(c) Ana Lund");
        EXPECT_EQ(tags["XMP-xmpRights:UsageTerms"].toString(), "Editorial use only");
        EXPECT_EQ(tags["XMP-xmpRights:Marked"], QJsonValue(true));
        EXPECT_EQ(tags["XMP-photoshop:Headline"].toString(), "Headline");
        EXPECT_EQ(tags["XMP-photoshop:DateCreated"].toString(), "2024:05:01 08:30:15.25Z");
        EXPECT_EQ(tags["XMP-photoshop:TransmissionReference"].toString(), "JOB-7");
        EXPECT_EQ(tags["XMP-photoshop:AuthorsPosition"].toString(), "Staff photographer");
        EXPECT_EQ(tags["XMP-iptcCore:Location"].toString(), "Bryggen");
        EXPECT_EQ(tags["XMP-iptcCore:CreatorContactInfo"].toObject()["CiAdrCity"].toString(), "Bergen");
        EXPECT_EQ(tags["XMP-iptcExt:LocationShown"].toArray().size(), 2);
        EXPECT_EQ(tags["XMP-iptcExt:LocationShown"].toArray().at(1).toObject()["City"].toString(), "Tromsø");
        EXPECT_EQ(tags["XMP-iptcExt:LocationCreated"].toArray().first().toObject()["LocationId"].toArray(),
                  QJsonArray({"loc:1", "loc:2"}));
        EXPECT_EQ(tags["XMP-iptcExt:ModelAge"].toArray(), QJsonArray({25, 7}));
        EXPECT_EQ(tags["XMP-iptcExt:MaxAvailWidth"].toInt(), 6000);
        EXPECT_EQ(tags["XMP-iptcExt:DigitalSourceType"].toString(),
                  "http://cv.iptc.org/newscodes/digitalsourcetype/compositeSynthetic");
        // ExifTool recognises the vocabulary URI and gives the bare code.
        EXPECT_EQ(tags["XMP-plus:ModelReleaseStatus"].toString(), "MR-LMR");
        EXPECT_EQ(tags["XMP-plus:ImageSupplier"].toArray().first().toObject()["ImageSupplierName"].toString(),
                  "Agency");
        EXPECT_EQ(tags["XMP-xmpRights:WebStatement"].toString(), "https://rights.example/statement");
    }
}
