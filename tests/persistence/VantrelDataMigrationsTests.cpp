#include "persistence/IPTCTemplateRecord.h"
#include "persistence/RecordAccess.h"
#include "persistence/VantrelDatabase.h"

#include "PersistenceLogCapture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;

namespace {

IPTCTemplateRecord templateWith(QByteArray enabledFields, QByteArray mergeModes)
{
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(1'650'000'000'000, Qt::UTC);
    return {QUuid::createUuid(),
            QStringLiteral("Template"),
            std::nullopt,
            std::move(enabledFields),
            std::move(mergeModes),
            created,
            created};
}

} // namespace

TEST(VantrelDataMigrations, IPTCTemplateFieldKeysAreRewrittenOnlyWhereTheyChange)
{
    const VantrelDatabase opened = VantrelDatabase::openInMemory();
    const IPTCTemplateRecord legacy = templateWith(R"(["Caption","Location","city"])", R"({"Caption":"append"})");
    const IPTCTemplateRecord current = templateWith(R"(["caption","keywords"])", R"({"caption":"replace"})");
    const IPTCTemplateRecord brokenList = templateWith("not json", R"({"Location":"replace","Job Title":"prepend"})");
    opened.database->write([&](Database& database) {
        for (const auto& record : {legacy, current, brokenList})
            insertRecord(database, record);
        EXPECT_EQ(VantrelDatabase::normalizeIPTCTemplateFieldKeys(database), 2);
        EXPECT_EQ(VantrelDatabase::normalizeIPTCTemplateFieldKeys(database), 0);
    });
    opened.database->read([&](Database& database) {
        const auto rewritten = fetchRecord<IPTCTemplateRecord>(database, legacy.id);
        EXPECT_EQ(rewritten->enabledFieldsData,
                  QByteArray(R"(["caption","sublocation","city","provinceState","country","countryCode"])"));
        EXPECT_EQ(rewritten->mergeModesData, QByteArray(R"({"caption":"append"})"));
        const auto untouched = fetchRecord<IPTCTemplateRecord>(database, current.id);
        EXPECT_EQ(untouched->enabledFieldsData, current.enabledFieldsData);
        EXPECT_EQ(untouched->mergeModesData, current.mergeModesData);
        const auto modesOnly = fetchRecord<IPTCTemplateRecord>(database, brokenList.id);
        EXPECT_EQ(modesOnly->enabledFieldsData, QByteArray("not json"));
        EXPECT_EQ(modesOnly->mergeModesData, QByteArray(R"({"creatorJobTitle":"prepend"})"));
        EXPECT_EQ(modesOnly->createdDate, brokenList.createdDate);
    });
}

TEST(VantrelDataMigrations, PhotoStatesAreCopiedAsPhotoLibraryOverlays)
{
    const VantrelDatabase opened = VantrelDatabase::openInMemory();
    opened.database->write([](Database& database) {
        database.execute(
            QStringLiteral("INSERT INTO persisted_photo_states VALUES ('A1', '{\"rating\":3}'), ('B2', NULL)"));
        VantrelDatabase::copyPersistedPhotoStatesToOverlays(database);
    });
    opened.database->read([](Database& database) {
        const auto rows =
            database.fetchAll(QStringLiteral("SELECT * FROM media_metadata_overlays ORDER BY cullableRawID"));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].text(QStringLiteral("sourceKind")), QStringLiteral("applePhotos"));
        EXPECT_EQ(rows[0].text(QStringLiteral("sourceID")), QStringLiteral("system-library"));
        EXPECT_EQ(rows[0].optionalText(QStringLiteral("xmpPayload")),
                  std::optional<QString>(QStringLiteral("{\"rating\":3}")));
        EXPECT_EQ(rows[1].optionalText(QStringLiteral("xmpPayload")), std::nullopt);
        EXPECT_EQ(rows[0].date(QStringLiteral("createdDate")), rows[1].date(QStringLiteral("modifiedDate")));
        EXPECT_EQ(database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM persisted_photo_states")),
                  std::optional<qint64>(2));
    });
}

TEST(VantrelDataMigrations, TheFieldKeyMigrationLogsHowManyTemplatesChanged)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
    const IPTCTemplateRecord legacy = templateWith(R"(["Caption"])", "{}");
    {
        const VantrelDatabase opened = VantrelDatabase::open(path, false);
        opened.database->write([&](Database& database) {
            insertRecord(database, legacy);
            database.execute(
                QStringLiteral("DELETE FROM %1 WHERE identifier = ?").arg(DatabaseMigrator::appliedMigrationsTable),
                {QStringLiteral("v11 normalize iptc template field keys")});
        });
    }
    vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.Database");
    const VantrelDatabase reopened = VantrelDatabase::open(path, false);
    EXPECT_EQ(log.texts().value(0), QStringLiteral("Normalized IPTC template field keys for 1 template(s)"));
    EXPECT_EQ(reopened.database->read([&](Database& database) {
        return fetchRecord<IPTCTemplateRecord>(database, legacy.id)->enabledFieldsData;
    }),
              QByteArray(R"(["caption"])"));
}
