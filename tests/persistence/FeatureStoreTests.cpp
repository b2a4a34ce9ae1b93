#include "persistence/base/DatabaseError.h"
#include "persistence/base/PersistenceLoggers.h"
#include "persistence/records/NetworkLocationRecord.h"
#include "persistence/stores/FeatureStore.h"

#include "PersistenceLogCapture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;

namespace {

// A list kept through FeatureStore the way a store keeps it, with its
// signals and hook calls counted.
struct FeatureStoreProbe {
    explicit FeatureStoreProbe(std::shared_ptr<DatabaseConnection> connection, LoadFailure failure,
                               ListNotification notification)
        : store(std::move(connection), lcNetworkLocationStore, "network locations", [this] { ++hookCalls; }),
          failure(failure), notification(notification)
    {
    }

    void load()
    {
        store.load(
            list, failure, notification,
            [](Database& database) {
                return fetchOrderedRecords<NetworkLocationRecord>(database, QStringLiteral("\"sortOrder\""));
            },
            [this] { ++notifications; });
    }
    template <typename Body> void write(Body&& body)
    {
        store.write(std::forward<Body>(body), [this] {
            ++reloadsBeforeHook;
            EXPECT_EQ(reloadsBeforeHook, hookCalls + 1) << "the hook runs after the reload";
            load();
        });
    }

    FeatureStore store;
    LoadFailure failure;
    ListNotification notification;
    std::vector<NetworkLocationRecord> list;
    int notifications = 0;
    int hookCalls = 0;
    int reloadsBeforeHook = 0;
};

std::shared_ptr<DatabaseConnection> featureStoreScratch(const vantrel::test::TempFolder& folder)
{
    auto connection = DatabaseConnection::open(folder.filePath(QStringLiteral("feature.db")));
    connection->write([](Database& database) {
        database.execute(QStringLiteral("CREATE TABLE network_locations (id TEXT PRIMARY KEY NOT NULL, location TEXT "
                                        "NOT NULL, sortOrder INTEGER)"));
    });
    return connection;
}

struct FeatureStoreValued {
    int value;
    friend bool operator==(const FeatureStoreValued&, const FeatureStoreValued&) = default;
};

NetworkLocationRecord featureStoreLocation(const QString& location, qint64 sortOrder)
{
    return {QUuid::createUuid(), location, sortOrder};
}

} // namespace

TEST(FeatureStore, HookFollowsEachSuccessfulWriteOnlyAfterItsReload)
{
    vantrel::test::TempFolder folder;
    FeatureStoreProbe probe(featureStoreScratch(folder), LoadFailure::emptyList, ListNotification::always);
    probe.load();
    EXPECT_EQ(probe.hookCalls, 0) << "a load never calls the hook";

    const auto first = featureStoreLocation(QStringLiteral("smb://nas/a"), 0);
    probe.write([&](Database& database) { addRecord(database, first); });
    EXPECT_EQ(probe.hookCalls, 1);
    ASSERT_EQ(probe.list.size(), 1u);

    // Failures: duplicate id, update without a row, a multi-step write whose
    // second step fails (its first step is rolled back).
    EXPECT_THROW(probe.write([&](Database& database) { addRecord(database, first); }), DatabaseError);
    EXPECT_THROW(probe.write([&](Database& database) {
        updateExistingColumns(database, featureStoreLocation(QStringLiteral("smb://nas/none"), 0));
    }),
                 RecordNotFoundError);
    EXPECT_THROW(probe.write([&](Database& database) {
        addRecord(database, featureStoreLocation(QStringLiteral("smb://nas/b"), 1));
        addRecord(database, first);
    }),
                 DatabaseError);
    EXPECT_EQ(probe.hookCalls, 1);
    EXPECT_EQ(probe.list.size(), 1u);
    probe.load();
    EXPECT_EQ(probe.list.size(), 1u) << "nothing of a failed write stays";

    probe.write([&](Database& database) { deleteRecord<NetworkLocationRecord>(database, QUuid::createUuid()); });
    EXPECT_EQ(probe.hookCalls, 2) << "removing an unknown id still succeeds";
}

TEST(FeatureStore, EqualListsAssignSilentlyOnlyWhenAsked)
{
    struct Case {
        const char* name;
        ListNotification notification;
        int notificationsAfterSecondLoad;
    };
    const Case cases[] = {{"always", ListNotification::always, 2},
                          {"onlyWhenChanged", ListNotification::onlyWhenChanged, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vantrel::test::TempFolder folder;
        auto connection = featureStoreScratch(folder);
        connection->write(
            [](Database& database) { addRecord(database, featureStoreLocation(QStringLiteral("smb://nas/a"), 0)); });
        FeatureStoreProbe probe(connection, LoadFailure::emptyList, c.notification);
        probe.load();
        probe.load();
        EXPECT_EQ(probe.notifications, c.notificationsAfterSecondLoad);
    }

    std::vector<FeatureStoreValued> list{{1}, {2}};
    EXPECT_FALSE(replaceFeatureList<FeatureStoreValued>(list, {{1}, {2}}, ListNotification::onlyWhenChanged));
    EXPECT_TRUE(replaceFeatureList<FeatureStoreValued>(list, {{2}, {1}}, ListNotification::onlyWhenChanged));
    EXPECT_EQ(list, (std::vector<FeatureStoreValued>{{2}, {1}}));
    EXPECT_TRUE(replaceFeatureList<FeatureStoreValued>(list, {{2}, {1}}, ListNotification::always));
}

TEST(FeatureStore, FailedLoadLogsOnceAndEmptiesOrKeepsTheList)
{
    for (LoadFailure failure : {LoadFailure::emptyList, LoadFailure::keepList}) {
        SCOPED_TRACE(failure == LoadFailure::emptyList ? "emptyList" : "keepList");
        vantrel::test::TempFolder folder;
        auto connection = featureStoreScratch(folder);
        FeatureStoreProbe probe(connection, failure, ListNotification::always);
        probe.write([&](Database& database) { addRecord(database, featureStoreLocation(QStringLiteral("x"), 0)); });
        const int notifications = probe.notifications;
        const int hookCalls = probe.hookCalls;

        connection->write([](Database& database) { database.execute(QStringLiteral("DROP TABLE network_locations")); });
        vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.NetworkLocationStore");
        probe.load();
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_EQ(log.lines()[0].type, QtCriticalMsg);
        EXPECT_TRUE(log.texts()[0].startsWith(QStringLiteral("Failed to load network locations: SQLite error")))
            << log.texts()[0].toStdString();
        EXPECT_EQ(probe.list.size(), failure == LoadFailure::emptyList ? 0u : 1u);
        EXPECT_EQ(probe.notifications, notifications + (failure == LoadFailure::emptyList ? 1 : 0));
        EXPECT_EQ(probe.hookCalls, hookCalls);
    }
}

TEST(FeatureStore, ReorderSkipsMissingAndRefusedRowsLeavingGaps)
{
    vantrel::test::TempFolder folder;
    auto connection = featureStoreScratch(folder);
    const auto a = featureStoreLocation(QStringLiteral("a"), 7);
    const auto b = featureStoreLocation(QStringLiteral("b"), 8);
    const auto refused = featureStoreLocation(QStringLiteral("refused"), 9);
    connection->write([&](Database& database) {
        for (const auto& record : {a, b, refused})
            addRecord(database, record);
        reorderRecords<NetworkLocationRecord>(
            database, {refused.id, QUuid::createUuid(), b.id, a.id},
            [](const NetworkLocationRecord& record) { return record.location != QLatin1String("refused"); });
    });
    const auto rows = connection->read([](Database& database) {
        return fetchOrderedRecords<NetworkLocationRecord>(database, QStringLiteral("\"location\""));
    });
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].sortOrder, 3);
    EXPECT_EQ(rows[1].sortOrder, 2);
    EXPECT_EQ(rows[2].sortOrder, 9);
}
