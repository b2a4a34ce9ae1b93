// Every row of the IPTC field tables, set to a value of its own, goes
// through the patch writer, a sidecar file and the reader unchanged; and
// ExifTool finds the values under the standard properties.

#include "Kestrum/xmp/IPTCTopLevelXMPFields.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/xmp/IPTCCoreXMPReader.h"
#include "Kestrum/xmp/IPTCExtensionXMPReader.h"
#include "Kestrum/xmp/IPTCPatchXMPWriter.h"
#include "Kestrum/xmp/XMPMeta.h"

#include "tests/Kestrum/bridges/MetadataPeers.h"
#include "tests/Kestrum/metadata/IPTCTestSupport.h"
#include "tests/Kestrum/xmp/XMPRoundTripSamples.h"
#include "tests/Kestrum/xmp/XMPTestDocuments.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <type_traits>

using namespace kestrum;
using namespace vantrel::test;
namespace samples = vantrel::test::samples;

namespace {

// The value of the `index`th row: plain kinds made from the index, so that
// no two rows share one; vocabulary terms and structures taken from the
// round-trip sample `structures`, whose lists differ from row to row.
template <typename Value, typename Record, typename Member>
std::optional<Value> distinctValue(int index, const Record& structures, Member member)
{
    const QString tag = QStringLiteral("row %1").arg(index);
    if constexpr (std::is_same_v<Value, QString>)
        return tag;
    else if constexpr (std::is_same_v<Value, AltLang>)
        return samples::threeLanguages(tag);
    else if constexpr (std::is_same_v<Value, std::vector<QString>>)
        return std::vector<QString>{tag + QStringLiteral(" first"), tag + QStringLiteral(" second")};
    else if constexpr (std::is_same_v<Value, QDateTime>)
        return QDateTime(QDate(2024, 5, 1), QTime(8, index, 15, 250), QTimeZone::utc());
    else if constexpr (std::is_same_v<Value, qint64>)
        return qint64(1000 + index);
    else if constexpr (std::is_same_v<Value, std::vector<qint64>>)
        return std::vector<qint64>{qint64(index), 7};
    else
        return structures.*member;
}

// A record with every row of `fields` present, and the patch that sets them.
template <typename Record, typename Patch, typename Fields>
std::pair<Record, Patch> everyRowSet(const Fields& fields, const Record& structures)
{
    Record record;
    Patch patch;
    int index = 0;
    detail::forEachIPTCXMPField(fields, [&](const auto& field) {
        using Value = typename std::remove_cvref_t<decltype(field.read(std::declval<XMPValueReader>()))>::value_type;
        record.*(field.recordMember) = distinctValue<Value>(++index, structures, field.recordMember);
        patch.*(field.patchMember) = PatchValue<Value>::set(*(record.*(field.recordMember)));
    });
    return {record, patch};
}

// The document the patch writer made, after a trip through a sidecar file.
std::shared_ptr<XMPMeta> throughSidecar(const XMPMeta& written, const QString& path)
{
    const std::optional<QString> packet = written.serialize();
    EXPECT_TRUE(packet);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(packet.value_or(QString()).toUtf8());
    file.close();
    auto meta = XMPMeta::initWithFilePath(path);
    EXPECT_TRUE(meta) << "the sidecar does not parse";
    return meta;
}

// Each row's value read back as it was set, and its property present under
// the row's namespace and name.
template <typename Record, typename Fields>
void expectEveryRowReadBack(const XMPMeta& meta, const Record& read, const Record& expected, const Fields& fields)
{
    const XMPValueReader reader(meta);
    detail::forEachIPTCXMPField(fields, [&](const auto& field) {
        SCOPED_TRACE(field.name);
        EXPECT_TRUE(read.*(field.recordMember) == expected.*(field.recordMember));
        EXPECT_TRUE(reader.text(field.ns, field.name)) << "no property at the row's name";
    });
}

// A JSON value as compact text, for readable failures.
std::string jsonText(const QJsonValue& value)
{
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

class IPTCTopLevelXMPFields : public testing::Test {
protected:
    void SetUp() override
    {
        std::tie(core, corePatch) =
            everyRowSet<IPTCCore, IPTCCorePatch>(detail::iptcCoreXMPFields, samples::roundTripIPTCCore());
        std::tie(extension, extensionPatch) = everyRowSet<IPTCExtension, IPTCExtensionPatch>(
            detail::iptcExtensionXMPFields, samples::roundTripIPTCExtension());
        auto written = emptyXMPDocument();
        ASSERT_TRUE(written);
        writeIPTCCore(*written, corePatch);
        writeIPTCExtension(*written, extensionPatch);
        sidecar = folder.filePath(QStringLiteral("IMG_0001.xmp"));
        meta = throughSidecar(*written, sidecar);
        ASSERT_TRUE(meta);
    }

    TempFolder folder;
    IPTCCore core;
    IPTCCorePatch corePatch;
    IPTCExtension extension;
    IPTCExtensionPatch extensionPatch;
    QString sidecar;
    std::shared_ptr<XMPMeta> meta;
};

} // namespace

TEST_F(IPTCTopLevelXMPFields, EveryRowIsSetWithAValueOfItsOwn)
{
    // Every field of the records is in a table (absent fields are left out
    // of the JSON form).
    EXPECT_EQ(Json(core).size(), std::tuple_size_v<decltype(detail::iptcCoreXMPFields)>);
    EXPECT_EQ(Json(core).size(), 27u);
    EXPECT_EQ(Json(extension).size(), std::tuple_size_v<decltype(detail::iptcExtensionXMPFields)>);
    EXPECT_EQ(Json(extension).size(), 41u);
    EXPECT_FALSE(corePatch.isEmpty());
    EXPECT_EQ(IPTCCorePatch::difference(IPTCCore{}, core), corePatch);
    EXPECT_EQ(IPTCExtensionPatch::difference(IPTCExtension{}, extension), extensionPatch);
}

TEST_F(IPTCTopLevelXMPFields, EveryRowRoundTripsThroughTheWriterASidecarAndTheReader)
{
    const IPTCCore readCore = readIPTCCore(*meta);
    const IPTCExtension readExtension = readIPTCExtension(*meta);
    expectEveryRowReadBack(*meta, readCore, core, detail::iptcCoreXMPFields);
    expectEveryRowReadBack(*meta, readExtension, extension, detail::iptcExtensionXMPFields);
    EXPECT_EQ(readCore, core);
    EXPECT_EQ(readExtension, extension);
}

TEST_F(IPTCTopLevelXMPFields, ExifToolFindsTheValuesUnderTheStandardProperties)
{
    if (!peerInstalled(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool is needed";
    const auto text = [](const std::optional<QString>& value) { return QJsonValue(value.value_or(QString())); };
    const auto list = [](const std::optional<std::vector<QString>>& values) {
        QJsonArray items;
        for (const QString& value : values.value_or(std::vector<QString>{}))
            items.append(value);
        return QJsonValue(items);
    };
    const auto defaultText = [](const std::optional<AltLang>& value) {
        return QJsonValue(value && value->defaultValue ? *value->defaultValue : QString());
    };
    // ExifTool's tag name tells a standard property (a misspelt one gets a
    // name made from the property), and the tag's id is the property's name.
    struct Case {
        const char* tag; // group and tag name
        const char* property;
        QJsonValue expected;
    };
    const Case cases[] = {
        {"XMP-iptcCore:AltTextAccessibility", "AltTextAccessibility", defaultText(core.altTextAccessibility)},
        {"XMP-photoshop:Headline", "Headline", text(core.headline)},
        {"XMP-dc:Description", "description", defaultText(core.description)},
        {"XMP-dc:Subject", "subject", list(core.keywords)},
        {"XMP-iptcCore:Scene", "Scene", list(core.sceneCodes)},
        {"XMP-photoshop:State", "State", text(core.provinceState)},
        {"XMP-iptcCore:Location", "Location", text(core.sublocation)},
        {"XMP-dc:Rights", "rights", defaultText(core.copyrightNotice)},
        {"XMP-xmpRights:UsageTerms", "UsageTerms", defaultText(core.usageTerms)},
        {"XMP-dc:Creator", "creator", list(core.creatorNames)},
        {"XMP-photoshop:AuthorsPosition", "AuthorsPosition", text(core.creatorJobTitle)},
        {"XMP-photoshop:CaptionWriter", "CaptionWriter", text(core.descriptionWriter)},
        {"XMP-photoshop:TransmissionReference", "TransmissionReference", text(core.jobId)},
        {"XMP-iptcExt:AdditionalModelInformation", "AddlModelInfo", text(extension.additionalModelInfo)},
        {"XMP-iptcExt:PersonInImage", "PersonInImage", list(extension.personNames)},
        {"XMP-iptcExt:OrganisationInImageCode", "OrganisationInImageCode", list(extension.organizationCodes)},
        {"XMP-plus:ModelReleaseID", "ModelReleaseID", list(extension.modelReleaseIds)},
        // ExifTool gives a PLUS term without its vocabulary URI, also with -n.
        {"XMP-plus:PropertyReleaseStatus", "PropertyReleaseStatus",
         QJsonValue(rawValue(*extension.propertyReleaseStatus))},
        {"XMP-plus:ImageSupplierImageID", "ImageSupplierImageID", text(extension.imageSupplierImageId)},
        {"XMP-iptcExt:DigitalImageGUID", "DigImageGUID", text(extension.digitalImageGuid)},
        {"XMP-iptcExt:MaxAvailWidth", "MaxAvailWidth", QJsonValue(double(*extension.maxAvailableWidth))},
        {"XMP-xmpRights:WebStatement", "WebStatement", text(extension.webStatementOfRights)},
    };
    const PeerRun run =
        runPeer(QStringLiteral("exiftool"), {"-json", "-G1", "-D", "-n", "-struct", "-XMP:all", sidecar});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QJsonObject tags = QJsonDocument::fromJson(run.output).array().first().toObject();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const QJsonObject tag = tags.value(QLatin1String(c.tag)).toObject();
        EXPECT_EQ(tag.value("id").toString().toStdString(), c.property);
        EXPECT_EQ(jsonText(tag.value("val")), jsonText(c.expected));
    }
}
