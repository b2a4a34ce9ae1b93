#include "persistence/base/RecordAccess.h"
#include "persistence/records/IPTCTemplateRecord.h"

#include "PresetTablesFixture.h"
#include "tests/support/UTCDateTime.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace vantrel::persistence;
using vantrel::test::utc;

namespace {

IPTCTemplateRecord iptcTemplateSample()
{
    return {QUuid::fromString(QStringLiteral("c0ffee00-1234-4abc-9def-0123456789ab")),
            QStringLiteral("Agency"),
            std::nullopt,
            QByteArrayLiteral("[]"),
            QByteArrayLiteral("{}"),
            utc(2025, 6, 7, 8, 9, 10, 11),
            utc(2025, 6, 8, 8, 9, 10, 12)};
}

} // namespace

TEST(IPTCTemplateRecord, AbsentPayloadRoundTripsThroughRowAndJSON)
{
    const IPTCTemplateRecord record = iptcTemplateSample();
    const auto opened = vantrel::test::openPresetDatabase();
    opened.database->write([&](Database& database) { insertRecord(database, record); });
    opened.database->read([&](Database& database) {
        EXPECT_EQ(database.fetchText(QStringLiteral("SELECT id FROM iptc_templates")),
                  QStringLiteral("c0ffee00-1234-4abc-9def-0123456789ab"));
        EXPECT_EQ(database.fetchFirstValue(QStringLiteral("SELECT xmpPayload FROM iptc_templates")), std::nullopt);
        EXPECT_EQ(fetchRecord<IPTCTemplateRecord>(database, record.id), record);
    });

    const nlohmann::json json = record;
    EXPECT_FALSE(json.contains("xmpPayload"));
    EXPECT_EQ(json.at("id"), "C0FFEE00-1234-4ABC-9DEF-0123456789AB");
    EXPECT_EQ(json.at("enabledFieldsData"), "W10=");
    EXPECT_EQ(json.at("mergeModesData"), "e30=");
    EXPECT_EQ(json.get<IPTCTemplateRecord>(), record);
}

TEST(IPTCTemplateRecord, JSONDecodingRequiresEveryKeyButThePayload)
{
    IPTCTemplateRecord record = iptcTemplateSample();
    record.xmpPayload = QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>");
    const nlohmann::json json = record;
    EXPECT_EQ(json.at("xmpPayload"), "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>");
    EXPECT_EQ(json.get<IPTCTemplateRecord>(), record);
    for (const char* key : {"id", "name", "enabledFieldsData", "mergeModesData", "createdDate", "modifiedDate"}) {
        SCOPED_TRACE(key);
        nlohmann::json missing = json;
        missing.erase(key);
        EXPECT_THROW(missing.get<IPTCTemplateRecord>(), kestrum::DecodingError);
    }
    const struct {
        const char* key;
        nlohmann::json value;
    } wrong[] = {{"enabledFieldsData", "not base64!"}, {"createdDate", "2025-01-01"}, {"id", "C0FFEE00"}};
    for (const auto& w : wrong) {
        SCOPED_TRACE(w.key);
        nlohmann::json bad = json;
        bad[w.key] = w.value;
        EXPECT_THROW(bad.get<IPTCTemplateRecord>(), kestrum::DecodingError);
    }
}

TEST(IPTCTemplateRecord, EqualityComparesTextsCanonicallyAndEverythingElseExactly)
{
    IPTCTemplateRecord a = iptcTemplateSample();
    a.xmpPayload = QStringLiteral("Caf\u00e9");
    IPTCTemplateRecord b = a;
    b.xmpPayload = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(a, b);
    b.modifiedDate = b.modifiedDate.addMSecs(1);
    EXPECT_FALSE(a == b);
    IPTCTemplateRecord absent = a;
    absent.xmpPayload.reset();
    EXPECT_FALSE(a == absent);
    IPTCTemplateRecord otherBytes = a;
    otherBytes.enabledFieldsData = QByteArrayLiteral("[ ]");
    EXPECT_FALSE(a == otherBytes);
}
