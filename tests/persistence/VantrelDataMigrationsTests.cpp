#include "persistence/base/RecordAccess.h"
#include "persistence/database/VantrelDatabase.h"
#include "persistence/records/IPTCTemplateRecord.h"
#include "persistence/records/TemplatePresetBuiltIns.h"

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

namespace {

struct DataMigrationTestPattern {
    QString id;
    QString name;
    QString kind;
    QString templateText;
    QString created = QStringLiteral("2025-03-01 10:00:00.000");
};

void insertDataMigrationTestPatterns(Database& database, const std::vector<DataMigrationTestPattern>& patterns)
{
    for (const DataMigrationTestPattern& pattern : patterns)
        database.execute(
            QStringLiteral("INSERT INTO template_patterns VALUES (?, ?, ?, ?, ?, ?)"),
            {pattern.id, pattern.name, pattern.kind, pattern.templateText, pattern.created, pattern.created});
}

// "id kind name|template" per row, ordered by id.
QStringList dataMigrationTestPatterns(Database& database)
{
    QStringList rows;
    for (const DatabaseRow& row :
         database.fetchAll(QStringLiteral("SELECT id, kindRaw, name, template FROM template_patterns ORDER BY id")))
        rows << QStringLiteral("%1 %2 %3|%4")
                    .arg(row.text(QStringLiteral("id")), row.text(QStringLiteral("kindRaw")),
                         row.text(QStringLiteral("name")), row.text(QStringLiteral("template")));
    return rows;
}

} // namespace

TEST(VantrelDataMigrations, RenamePatternsBecomeFileNamePatternsAndIngestPatternsGo)
{
    const VantrelDatabase opened = VantrelDatabase::openInMemory();
    opened.database->write([](Database& database) {
        insertDataMigrationTestPatterns(database,
                                        {
                                            {QStringLiteral("a-rename"), QStringLiteral("Shoot "),
                                             QStringLiteral("rename"), QStringLiteral("{Date}_{FileName}")},
                                            // Same name and template but for surrounding spaces: a duplicate.
                                            {QStringLiteral("b-file"), QStringLiteral("Shoot"),
                                             QStringLiteral("filename"), QStringLiteral(" {Date}_{FileName}")},
                                            // Differs inside the text: kept.
                                            {QStringLiteral("c-file"), QStringLiteral("Sh oot"),
                                             QStringLiteral("filename"), QStringLiteral("{Date}_{FileName}")},
                                            {QStringLiteral("d-folder"), QStringLiteral("Shoot"),
                                             QStringLiteral("folder"), QStringLiteral("{Date}_{FileName}")},
                                            {QStringLiteral("e-ingest"), QStringLiteral("Card"),
                                             QStringLiteral("ingest"), QStringLiteral("{Year}")},
                                            {QStringLiteral("f-rename"), QStringLiteral("Plain"),
                                             QStringLiteral("rename"), QStringLiteral("{FileName}")},
                                        });
        VantrelDatabase::mergeRenameTemplatePatterns(database);
        EXPECT_EQ(dataMigrationTestPatterns(database), (QStringList{
                                                           QStringLiteral("a-rename filename Shoot |{Date}_{FileName}"),
                                                           QStringLiteral("c-file filename Sh oot|{Date}_{FileName}"),
                                                           QStringLiteral("d-folder folder Shoot|{Date}_{FileName}"),
                                                           QStringLiteral("f-rename filename Plain|{FileName}"),
                                                       }));
    });
}

TEST(VantrelDataMigrations, SavedCopiesOfBuiltInPresetsTakeTheFixedIDs)
{
    const VantrelDatabase opened = VantrelDatabase::openInMemory();
    const QString yearMonth = QStringLiteral("00000000-0000-0000-0000-000000000102");
    const QString original = QStringLiteral("00000000-0000-0000-0000-000000000106");
    const QString event = QStringLiteral("00000000-0000-0000-0000-000000000110");
    opened.database->write([&](Database& database) {
        insertDataMigrationTestPatterns(
            database, {
                          // Two copies of "Year / Month": the older takes the fixed id.
                          {QStringLiteral("b-newer"), QStringLiteral("Year / Month"), QStringLiteral("folder"),
                           QStringLiteral("{Year}/{MonthPadded}"), QStringLiteral("2025-03-02 10:00:00.000")},
                          {QStringLiteral("c-older"), QStringLiteral("Year / Month"), QStringLiteral("folder"),
                           QStringLiteral("{Year}/{MonthPadded}"), QStringLiteral("2025-03-01 10:00:00.000")},
                          // Already under its fixed id: the other copy goes.
                          {original, QStringLiteral("Original Filename"), QStringLiteral("filename"),
                           QStringLiteral("{FileName}"), QStringLiteral("2025-03-05 10:00:00.000")},
                          {QStringLiteral("a-copy"), QStringLiteral("Original Filename"), QStringLiteral("filename"),
                           QStringLiteral("{FileName}")},
                          // Same date: the smaller id wins.
                          {QStringLiteral("e-second"), QStringLiteral("Event + Sequence"), QStringLiteral("filename"),
                           QStringLiteral("{Session.Event}_{Sequence}")},
                          {QStringLiteral("d-first"), QStringLiteral("Event + Sequence"), QStringLiteral("filename"),
                           QStringLiteral("{Session.Event}_{Sequence}")},
                          // Not copies: a name one space off, another kind.
                          {QStringLiteral("f-spaced"), QStringLiteral("Year /  Month"), QStringLiteral("folder"),
                           QStringLiteral("{Year}/{MonthPadded}")},
                          {QStringLiteral("g-kind"), QStringLiteral("Client / Event"), QStringLiteral("filename"),
                           QStringLiteral("{Session.Client}/{Session.Event}")},
                      });
        VantrelDatabase::assignStableDefaultPathTemplatePresetIDs(database);
        EXPECT_EQ(dataMigrationTestPatterns(database),
                  (QStringList{
                      yearMonth + QStringLiteral(" folder Year / Month|{Year}/{MonthPadded}"),
                      original + QStringLiteral(" filename Original Filename|{FileName}"),
                      event + QStringLiteral(" filename Event + Sequence|{Session.Event}_{Sequence}"),
                      QStringLiteral("f-spaced folder Year /  Month|{Year}/{MonthPadded}"),
                      QStringLiteral("g-kind filename Client / Event|{Session.Client}/{Session.Event}"),
                  }));
        EXPECT_EQ(
            database.fetchText(QStringLiteral("SELECT createdDate FROM template_patterns WHERE id = ?"), {yearMonth}),
            std::optional<QString>(QStringLiteral("2025-03-01 10:00:00.000")));
    });
}

TEST(VantrelDataMigrations, TheBuiltInPathTemplatePresetsAreTenFolderFirst)
{
    const auto& presets = TemplatePreset::builtInDefinitions();
    ASSERT_EQ(presets.size(), 10u);
    for (std::size_t index = 0; index < presets.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(DatabaseValue::uuidText(presets[index].id),
                  QStringLiteral("00000000-0000-0000-0000-%1").arg(101 + index, 12, 10, QLatin1Char('0')));
        EXPECT_EQ(presets[index].kind, index < 5 ? TemplatePresetKind::folder : TemplatePresetKind::filename);
    }
    EXPECT_EQ(presets[3].name, QStringLiteral("Project / Date"));
    EXPECT_EQ(presets[3].templateText, QStringLiteral("{Session.ProjectName}/{Year}-{MonthPadded}-{DayPadded}"));
    EXPECT_EQ(presets[7].templateText,
              QStringLiteral("{Year}{MonthPadded}{DayPadded}_{Hour}{Minute}{Second}_{FileName}"));
    EXPECT_EQ(kestrum::toString(TemplatePresetKind::filename), QStringLiteral("filename"));
    EXPECT_EQ(kestrum::enumFromString<TemplatePresetKind>(QStringLiteral("folder")), TemplatePresetKind::folder);
    EXPECT_EQ(kestrum::enumFromString<TemplatePresetKind>(QStringLiteral("Folder")), std::nullopt);
}

TEST(VantrelDataMigrations, TheStableIDStepRunsWhenItsMigrationIsPending)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
    {
        const VantrelDatabase opened = VantrelDatabase::open(path, false);
        opened.database->write([](Database& database) {
            insertDataMigrationTestPatterns(
                database, {{QStringLiteral("saved-copy"), QStringLiteral("Client / Event"), QStringLiteral("folder"),
                            QStringLiteral("{Session.Client}/{Session.Event}")}});
            database.execute(
                QStringLiteral("DELETE FROM %1 WHERE identifier = ?").arg(DatabaseMigrator::appliedMigrationsTable),
                {QStringLiteral("v17 stable default path template preset ids")});
        });
    }
    const VantrelDatabase reopened = VantrelDatabase::open(path, false);
    EXPECT_EQ(reopened.database->read([](Database& database) { return dataMigrationTestPatterns(database); }),
              QStringList{QStringLiteral(
                  "00000000-0000-0000-0000-000000000105 folder Client / Event|{Session.Client}/{Session.Event}")});
}
