#include "persistence/database/VantrelDatabase.h"
#include "persistence/stores/RecentCullFolderStore.h"

#include "PersistenceLogCapture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;

TEST(RecentCullFolderStore, ListsNewestFirstFindsByPathAndFlagAndClears)
{
    vantrel::test::TempFolder folder;
    const VantrelDatabase opened = VantrelDatabase::open(folder.filePath(QStringLiteral("Vantrel.db")), false);
    const QDateTime base = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    const RecentFolderRecord flat{QUuid::createUuid(),
                                  QStringLiteral("Trip"),
                                  QStringLiteral("/photos/trip"),
                                  QByteArrayLiteral("b1"),
                                  false,
                                  base};
    const RecentFolderRecord deep{
        QUuid::createUuid(), QStringLiteral("Trip"), QStringLiteral("/photos/trip"), QByteArrayLiteral("b2"), true,
        base.addSecs(30)};
    opened.database->write([&](Database& database) {
        insertRecord(database, flat);
        insertRecord(database, deep);
    });

    RecentCullFolderStore store(opened.database);
    int notifications = 0;
    QObject::connect(&store, &RecentCullFolderStore::recentFoldersChanged, [&] { ++notifications; });
    EXPECT_TRUE(store.recentFolders().empty());
    store.reload();
    ASSERT_EQ(store.recentFolders().size(), 2u);
    EXPECT_EQ(store.recentFolders()[0], deep);
    EXPECT_EQ(store.recentFolders()[1], flat);
    EXPECT_EQ(store.entry(QStringLiteral("/photos/trip"), false), flat);
    EXPECT_EQ(store.entry(QStringLiteral("/photos/trip"), true), deep);
    EXPECT_EQ(store.entry(QStringLiteral("/photos/other"), true), std::nullopt);

    store.clear();
    EXPECT_TRUE(store.recentFolders().empty());
    EXPECT_EQ(notifications, 2);

    opened.database->write([&](Database& database) { insertRecord(database, flat); });
    store.reload();
    opened.database->write(
        [](Database& database) { database.execute(QStringLiteral("ALTER TABLE recent_folders RENAME TO gone")); });
    vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.RecentCullFolderStore");
    store.clear();
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.texts()[0].startsWith(QStringLiteral("Failed to clear recent cull folders: ")));
    EXPECT_EQ(store.recentFolders().size(), 1u) << "a failed clear leaves the list";
}
