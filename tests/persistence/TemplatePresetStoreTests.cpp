// The template preset store on a real database file: seeding of the
// built-in presets, lookups, saving and the write/reload/hook sequence.
#include "persistence/base/RecordAccess.h"
#include "persistence/stores/TemplatePresetStore.h"

#include "PersistenceLogCapture.h"
#include "PresetStoreTestSupport.h"
#include "StoreFileDatabase.h"
#include "tests/support/UTCDateTime.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;
using vantrel::test::utc;

namespace {

TemplatePresetRecord templatePresetStoreRecord(const char* name, const char* kind, const char* templateText)
{
    return {QUuid::createUuid(), QString::fromUtf8(name), QString::fromUtf8(kind), QString::fromUtf8(templateText),
            utc(2025, 1, 1),     utc(2025, 1, 1)};
}

// What the facade does at every start.
void startTemplatePresetStore(TemplatePresetStore& store)
{
    store.seedBuiltInPresets();
    store.reload();
}

QStringList templatePresetStoreNames(const std::vector<TemplatePresetRecord>& records)
{
    QStringList names;
    for (const auto& record : records)
        names << record.name;
    return names;
}

} // namespace

TEST(TemplatePresetStoreFile, ANewDatabaseReceivesTheTenBuiltInsByName)
{
    vantrel::test::StoreFileDatabase file;
    vantrel::test::PresetStoreHookCounter hook;
    TemplatePresetStore store(file.connection(), hook.hook());
    startTemplatePresetStore(store);

    ASSERT_EQ(store.records().size(), 10u);
    for (const TemplatePreset& builtIn : TemplatePreset::builtInDefinitions()) {
        SCOPED_TRACE(builtIn.name.toStdString());
        const auto record = store.recordWithID(builtIn.id);
        ASSERT_TRUE(record);
        EXPECT_EQ(TemplatePreset::fromRecord(*record), builtIn);
        EXPECT_EQ(record->createdDate, record->modifiedDate);
    }
    QStringList sorted = templatePresetStoreNames(store.records());
    std::sort(sorted.begin(), sorted.end()); // code-point order is the database's byte order here
    EXPECT_EQ(templatePresetStoreNames(store.records()), sorted);
    EXPECT_EQ(hook.count(), 0) << "seeding tells no one";
    EXPECT_EQ(file.fetchAll(QStringLiteral("SELECT * FROM preset_cloud_sync_outbox WHERE entityKind = "
                                           "'pathTemplatePreset' AND operation = 'save'"))
                  .size(),
              10u)
        << "the sync triggers still record the seeded rows";
}

TEST(TemplatePresetStoreFile, SeedingFillsOnlyKindsWithoutAnyRow)
{
    vantrel::test::StoreFileDatabase file;
    const auto own = templatePresetStoreRecord("Mine", "filename", "{FileName}");
    file.opened.database->write([&](Database& database) { insertRecord(database, own); });
    {
        TemplatePresetStore store(file.connection(), {});
        startTemplatePresetStore(store);
        EXPECT_EQ(store.recordsOfKind(TemplatePresetKind::filename), std::vector<TemplatePresetRecord>{own});
        EXPECT_EQ(store.recordsOfKind(TemplatePresetKind::folder).size(), 5u);
    }

    // Restarts: a deleted built-in stays deleted while its kind has rows;
    // with every folder preset gone all five come back.
    const QUuid yearMonth = TemplatePreset::builtInDefinitions()[1].id;
    file.execute(QStringLiteral("DELETE FROM template_patterns WHERE id = ?"), {yearMonth});
    {
        const auto reopened = file.reopen();
        TemplatePresetStore store(reopened.database, {});
        startTemplatePresetStore(store);
        EXPECT_EQ(store.recordsOfKind(TemplatePresetKind::folder).size(), 4u);
        EXPECT_FALSE(store.recordWithID(yearMonth));
    }
    file.execute(QStringLiteral("DELETE FROM template_patterns WHERE kindRaw = 'folder'"));
    {
        const auto reopened = file.reopen();
        TemplatePresetStore store(reopened.database, {});
        startTemplatePresetStore(store);
        EXPECT_EQ(store.recordsOfKind(TemplatePresetKind::folder).size(), 5u);
        EXPECT_TRUE(store.recordWithID(yearMonth));
        EXPECT_EQ(store.records().size(), 6u);
    }
}

TEST(TemplatePresetStoreFile, ASeedingThatMeetsATakenIdAddsNothingAndIsLogged)
{
    vantrel::test::StoreFileDatabase file;
    // A file-name row holding a folder built-in's id: the folder kind is
    // missing, and its insert of that id fails the whole seeding.
    TemplatePresetRecord squatter = templatePresetStoreRecord("Squatter", "filename", "{FileName}");
    squatter.id = TemplatePreset::builtInDefinitions()[2].id;
    file.opened.database->write([&](Database& database) { insertRecord(database, squatter); });
    TemplatePresetStore store(file.connection(), {});
    vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.TemplatePresetStore");
    startTemplatePresetStore(store);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines()[0].type, QtCriticalMsg);
    EXPECT_TRUE(log.texts()[0].startsWith(QStringLiteral("Failed to seed template presets: ")));
    EXPECT_EQ(store.records(), std::vector<TemplatePresetRecord>{squatter}) << "the load still runs";
}

TEST(TemplatePresetStoreFile, SavingByNameReplacesWithinTheKindOnly)
{
    vantrel::test::StoreFileDatabase file;
    file.execute(QStringLiteral("DELETE FROM template_patterns"));
    vantrel::test::PresetStoreHookCounter hook;
    TemplatePresetStore store(file.connection(), hook.hook());
    store.reload();
    const auto changes = vantrel::test::countPresetStoreSignal(store, &TemplatePresetStore::recordsChanged);

    const auto created = store.savePreset(QStringLiteral(" Shoot \n"), QStringLiteral(" {Year}/{Session.Event} "),
                                          TemplatePresetKind::folder);
    EXPECT_EQ(created.name, QStringLiteral("Shoot"));
    EXPECT_EQ(created.template_, QStringLiteral("{Year}/{Session.Event}"));
    EXPECT_EQ(created.kindRaw, QStringLiteral("folder"));
    EXPECT_EQ(created.createdDate, created.modifiedDate);
    EXPECT_EQ(store.records(), std::vector<TemplatePresetRecord>{created});
    EXPECT_EQ(hook.count(), 1);
    EXPECT_EQ(*changes, 1);

    const auto replaced =
        store.savePreset(QStringLiteral("Shoot"), QStringLiteral("{Year}"), TemplatePresetKind::folder);
    EXPECT_EQ(replaced.id, created.id);
    EXPECT_EQ(replaced.createdDate, created.createdDate);
    EXPECT_GE(replaced.modifiedDate, created.modifiedDate);
    EXPECT_EQ(store.recordWithID(created.id)->template_, QStringLiteral("{Year}"));

    const auto otherKind =
        store.savePreset(QStringLiteral("Shoot"), QStringLiteral("{FileName}"), TemplatePresetKind::filename);
    const auto otherCase =
        store.savePreset(QStringLiteral("shoot"), QStringLiteral("{Month}"), TemplatePresetKind::folder);
    EXPECT_NE(otherKind.id, created.id);
    EXPECT_NE(otherCase.id, created.id);
    EXPECT_EQ(store.records().size(), 3u);
    EXPECT_EQ(hook.count(), 4);
    // Both kinds in one list, by name in byte order ("S" before "s").
    EXPECT_EQ(templatePresetStoreNames(store.records()), (QStringList{"Shoot", "Shoot", "shoot"}));
}

TEST(TemplatePresetStoreFile, LookupsReadTheLoadedListByKind)
{
    vantrel::test::StoreFileDatabase file;
    file.execute(QStringLiteral("DELETE FROM template_patterns"));
    const auto legacyRename = templatePresetStoreRecord("Legacy", "rename", "{FileName}_x");
    const auto folderB = templatePresetStoreRecord("B folder", "folder", "{Year}");
    const auto folderA = templatePresetStoreRecord("A folder", "folder", "");
    const auto file1 = templatePresetStoreRecord("File", "filename", " {Year} ");
    file.opened.database->write([&](Database& database) {
        for (const auto& record : {legacyRename, folderB, folderA, file1})
            insertRecord(database, record);
    });
    TemplatePresetStore store(file.connection(), {});
    store.reload();

    EXPECT_EQ(store.recordsOfKind(TemplatePresetKind::folder), (std::vector<TemplatePresetRecord>{folderA, folderB}));
    EXPECT_EQ(store.recordsOfKind(TemplatePresetKind::filename), std::vector<TemplatePresetRecord>{file1})
        << "the raw text is compared exactly";
    const auto folderPresets = store.presets(TemplatePresetKind::folder);
    ASSERT_EQ(folderPresets.size(), 2u);
    EXPECT_EQ(folderPresets[0], TemplatePreset::fromRecord(folderA));
    EXPECT_EQ(folderPresets[1], TemplatePreset::fromRecord(folderB));

    // Named and template lookups read any text but "folder" as filename.
    EXPECT_EQ(store.recordNamed(QStringLiteral(" Legacy "), TemplatePresetKind::filename), legacyRename);
    EXPECT_FALSE(store.recordNamed(QStringLiteral("legacy"), TemplatePresetKind::filename));
    EXPECT_FALSE(store.recordNamed(QStringLiteral("Legacy"), TemplatePresetKind::folder));
    EXPECT_EQ(store.recordWithTemplate(QStringLiteral("{Year}"), TemplatePresetKind::filename), file1);
    EXPECT_EQ(store.recordWithTemplate(QStringLiteral("{Year}\n"), TemplatePresetKind::folder), folderB);
    EXPECT_FALSE(store.recordWithTemplate(QStringLiteral("  "), TemplatePresetKind::folder))
        << "a blank template finds nothing, not even a preset with an empty template";
    EXPECT_FALSE(store.recordWithID(QUuid::createUuid()));
}

TEST(TemplatePresetStoreFile, AFailedWriteNeitherReloadsNorCallsTheHook)
{
    vantrel::test::StoreFileDatabase file;
    file.execute(QStringLiteral("DELETE FROM template_patterns"));
    vantrel::test::PresetStoreHookCounter hook;
    TemplatePresetStore store(file.connection(), hook.hook());
    const auto stored = templatePresetStoreRecord("Stored", "folder", "{Year}");
    store.insert(stored);
    ASSERT_EQ(hook.count(), 1);
    const auto changes = vantrel::test::countPresetStoreSignal(store, &TemplatePresetStore::recordsChanged);

    // Another writer changes the row, so a reload would show it.
    file.execute(QStringLiteral("UPDATE template_patterns SET name = 'Changed elsewhere'"));
    EXPECT_ANY_THROW(store.insert(stored));
    TemplatePresetRecord missing = stored;
    missing.id = QUuid::createUuid();
    EXPECT_THROW(store.update(missing), RecordNotFoundError);
    EXPECT_EQ(store.records(), std::vector<TemplatePresetRecord>{stored});
    EXPECT_EQ(hook.count(), 1);
    EXPECT_EQ(*changes, 0);

    TemplatePresetRecord renamed = stored;
    renamed.name = QStringLiteral("Renamed");
    store.update(renamed);
    EXPECT_EQ(store.records(), std::vector<TemplatePresetRecord>{renamed});
    store.deletePreset(QUuid::createUuid());
    store.deletePreset(stored.id);
    EXPECT_TRUE(store.records().empty());
    EXPECT_EQ(hook.count(), 4);
}
