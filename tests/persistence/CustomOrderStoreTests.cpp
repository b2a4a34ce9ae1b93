#include "persistence/database/VantrelDatabase.h"
#include "persistence/records/CustomOrderRecord.h"
#include "persistence/stores/CustomOrderStore.h"

#include "PersistenceLogCapture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;

namespace {
const char* const customOrderLogCategory = "com.brenvik.VantrelPersistence.CustomOrderStore";
}

TEST(CustomOrderRecord, InsertTakesTheRowNumberAndRefusesADuplicatePair)
{
    const VantrelDatabase opened = VantrelDatabase::openInMemory();
    opened.database->write([](Database& database) {
        CustomOrderRecord first{std::nullopt, QStringLiteral("folder"), QStringLiteral("a"), 3};
        first.insert(database);
        ASSERT_TRUE(first.id);
        CustomOrderRecord second{std::nullopt, QStringLiteral("folder"), QStringLiteral("b"), 1};
        second.insert(database);
        EXPECT_EQ(*second.id, *first.id + 1);
        const auto rows = CustomOrderRecord::fetchFolder(database, QStringLiteral("folder"));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], second);
        EXPECT_EQ(rows[1], first);
        CustomOrderRecord duplicate{std::nullopt, QStringLiteral("folder"), QStringLiteral("a"), 9};
        EXPECT_THROW(duplicate.insert(database), DatabaseError);
    });
}

TEST(CustomOrderStore, UpsertsPositionsPerFolderAndNeverThrows)
{
    vantrel::test::TempFolder folder;
    const VantrelDatabase opened = VantrelDatabase::open(folder.filePath(QStringLiteral("Vantrel.db")), false);
    CustomOrderStore store(opened.database);
    const QString folderKey = QStringLiteral("/Photos/Trip");

    store.saveCustomOrders({{QStringLiteral("a"), 0}, {QStringLiteral("b"), 1}}, folderKey);
    store.saveCustomOrders({{QStringLiteral("b"), 0}, {QStringLiteral("c"), 1}, {QStringLiteral("c"), 5}}, folderKey);
    store.saveCustomOrders({{QStringLiteral("x"), 2}}, QStringLiteral("/photos/trip"));
    {
        vantrel::test::PersistenceLogCapture log(customOrderLogCategory);
        store.saveCustomOrders({}, folderKey);
        EXPECT_TRUE(log.lines().isEmpty());
    }
    const QHash<QString, qint64> expected{{QStringLiteral("a"), 0}, {QStringLiteral("b"), 0}, {QStringLiteral("c"), 5}};
    EXPECT_EQ(store.fetchCustomOrders(folderKey), expected);
    EXPECT_EQ(store.fetchCustomOrders(QStringLiteral("/photos/trip")).size(), 1) << "keys are compared exactly";
    EXPECT_TRUE(store.fetchCustomOrders(QStringLiteral("/elsewhere")).isEmpty());

    store.clearCustomOrders(folderKey);
    EXPECT_TRUE(store.fetchCustomOrders(folderKey).isEmpty());
    EXPECT_EQ(store.fetchCustomOrders(QStringLiteral("/photos/trip")).size(), 1);

    // A failing database: each operation logs once and gives the neutral result.
    opened.database->write(
        [](Database& database) { database.execute(QStringLiteral("ALTER TABLE custom_orders RENAME TO gone")); });
    vantrel::test::PersistenceLogCapture log(customOrderLogCategory);
    store.saveCustomOrders({{QStringLiteral("a"), 0}}, folderKey);
    EXPECT_TRUE(store.fetchCustomOrders(folderKey).isEmpty());
    store.clearCustomOrders(folderKey);
    const QStringList texts = log.texts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Failed to save custom orders: "))) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Failed to fetch custom orders: "))) << texts[1].toStdString();
    EXPECT_TRUE(texts[2].startsWith(QStringLiteral("Failed to clear custom orders: "))) << texts[2].toStdString();
    for (const auto& line : log.lines())
        EXPECT_EQ(line.type, QtCriticalMsg);
}

TEST(CustomOrderStore, AFailingPairRollsBackTheWholeSave)
{
    const VantrelDatabase opened = VantrelDatabase::openInMemory();
    opened.database->write([](Database& database) {
        database.execute(QStringLiteral("CREATE TRIGGER custom_orders_refuse BEFORE INSERT ON custom_orders "
                                        "WHEN NEW.itemIdentifier = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    });
    CustomOrderStore store(opened.database);
    vantrel::test::PersistenceLogCapture log(customOrderLogCategory);
    store.saveCustomOrders({{QStringLiteral("a"), 0}, {QStringLiteral("bad"), 1}}, QStringLiteral("f"));
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(store.fetchCustomOrders(QStringLiteral("f")).isEmpty());
}
