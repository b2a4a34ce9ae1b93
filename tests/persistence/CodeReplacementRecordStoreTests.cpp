#include "persistence/stores/CodeReplacementRecordStore.h"

#include "PersistenceLogCapture.h"
#include "PresetStoreTestSupport.h"
#include "PresetTablesFixture.h"
#include "tests/support/UTCDateTime.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;
using vantrel::test::utc;

namespace {

CodeReplacementRecord codeReplacementStoreRecord(const char* id, const QString& name, qint64 sortOrder)
{
    return {QUuid::fromString(QLatin1String(id)),
            name,
            QStringLiteral("a\tb\n"),
            true,
            sortOrder,
            utc(2025, 1, 1),
            utc(2025, 1, 1)};
}

QStringList codeReplacementStoreNames(const CodeReplacementRecordStore& store)
{
    QStringList names;
    for (const auto& record : store.records())
        names << QStringLiteral("%1:%2").arg(record.name).arg(record.sortOrder);
    return names;
}

} // namespace

TEST(CodeReplacementRecordStore, OrdersBySortOrderThenNameThenIdentifier)
{
    const auto opened = vantrel::test::openPresetDatabase();
    vantrel::test::PresetStoreHookCounter hook;
    CodeReplacementRecordStore store(opened.database, hook.hook());
    store.reload();
    store.addRecord(codeReplacementStoreRecord("00000000-0000-4000-8000-00000000000b", QStringLiteral("Same"), 1));
    store.addRecord(codeReplacementStoreRecord("00000000-0000-4000-8000-00000000000a", QStringLiteral("Same"), 1));
    store.addRecord(codeReplacementStoreRecord("00000000-0000-4000-8000-000000000003", QStringLiteral("Beta"), 1));
    store.addRecord(codeReplacementStoreRecord("00000000-0000-4000-8000-000000000004", QStringLiteral("Zed"), 0));
    EXPECT_EQ(codeReplacementStoreNames(store), (QStringList{"Zed:0", "Beta:1", "Same:1", "Same:1"}));
    EXPECT_EQ(store.records()[2].id, QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-00000000000a")));
    EXPECT_EQ(hook.count(), 4);

    const auto changes = vantrel::test::countPresetStoreSignal(store, &CodeReplacementRecordStore::recordsChanged);
    CodeReplacementRecord disabled = store.records().front();
    disabled.isEnabled = false;
    store.updateRecord(disabled);
    EXPECT_EQ(*changes, 1);
    EXPECT_FALSE(store.records().front().isEnabled);
    store.reload();
    EXPECT_EQ(*changes, 1);
}

TEST(CodeReplacementRecordStore, ReorderSetsPositionsAndOneModificationTime)
{
    const auto opened = vantrel::test::openPresetDatabase();
    vantrel::test::PresetStoreHookCounter hook;
    CodeReplacementRecordStore store(opened.database, hook.hook());
    const auto a = codeReplacementStoreRecord("00000000-0000-4000-8000-000000000001", QStringLiteral("A"), 5);
    const auto b = codeReplacementStoreRecord("00000000-0000-4000-8000-000000000002", QStringLiteral("B"), 6);
    const auto c = codeReplacementStoreRecord("00000000-0000-4000-8000-000000000003", QStringLiteral("C"), 0);
    for (const auto& record : {a, b, c})
        store.addRecord(record);

    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    store.reorder({b.id, QUuid::createUuid(), a.id});
    const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(1);
    EXPECT_EQ(codeReplacementStoreNames(store), (QStringList{"B:0", "C:0", "A:2"}));
    const auto byName = [&store](const QString& name) {
        for (const auto& record : store.records())
            if (record.name == name)
                return record;
        return CodeReplacementRecord{};
    };
    EXPECT_EQ(byName("A").modifiedDate, byName("B").modifiedDate);
    EXPECT_GE(byName("A").modifiedDate, before);
    EXPECT_LE(byName("A").modifiedDate, after);
    EXPECT_EQ(byName("C").modifiedDate, c.modifiedDate);
    EXPECT_EQ(hook.count(), 4);

    store.reorder({});
    EXPECT_EQ(hook.count(), 5);
    store.deleteRecord(QUuid::createUuid());
    EXPECT_EQ(hook.count(), 6);
    EXPECT_THROW(store.addRecord(a), DatabaseError);
    EXPECT_EQ(hook.count(), 6);
    EXPECT_EQ(byName("A").sortOrder, 2);
}

TEST(CodeReplacementRecordStore, FailedLoadKeepsTheListAndLogs)
{
    const auto opened = vantrel::test::openPresetDatabase();
    CodeReplacementRecordStore store(opened.database, {});
    store.addRecord(codeReplacementStoreRecord("00000000-0000-4000-8000-000000000001", QStringLiteral("A"), 0));
    vantrel::test::hidePresetTable(*opened.database, QStringLiteral("code_replacement_files"));
    vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.CodeReplacementStore");
    store.reload();
    ASSERT_EQ(log.texts().size(), 1);
    EXPECT_TRUE(log.texts().front().startsWith(QStringLiteral("Failed to load code replacements: ")));
    EXPECT_EQ(store.records().size(), 1u);
}
