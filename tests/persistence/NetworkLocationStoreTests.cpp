#include "persistence/base/DatabaseError.h"
#include "persistence/database/VantrelDatabase.h"
#include "persistence/stores/NetworkLocationStore.h"

#include "PersistenceLogCapture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;

namespace {

QStringList networkLocationTexts(const NetworkLocationStore& store)
{
    QStringList texts;
    for (const NetworkLocationRecord& record : store.locations())
        texts << record.location;
    return texts;
}

} // namespace

TEST(NetworkLocationStore, KeepsDuplicateTextsByteForByteAndReordersAll)
{
    vantrel::test::TempFolder folder;
    const VantrelDatabase opened = VantrelDatabase::open(folder.filePath(QStringLiteral("Vantrel.db")), false);
    NetworkLocationStore store(opened.database);
    int notifications = 0;
    QObject::connect(&store, &NetworkLocationStore::locationsChanged, [&] { ++notifications; });
    store.load();

    const QString odd = QStringLiteral("smb://nås/share name/Ordner ü\u0301/'; DROP TABLE x;--");
    const NetworkLocationRecord a{QUuid::createUuid(), odd, 0};
    const NetworkLocationRecord b{QUuid::createUuid(), odd, 1};
    const NetworkLocationRecord c{QUuid::createUuid(), QStringLiteral("smb://nas/other"), 2};
    store.add(a);
    store.add(b);
    store.add(c);
    EXPECT_EQ(networkLocationTexts(store), (QStringList{odd, odd, QStringLiteral("smb://nas/other")}));
    EXPECT_EQ(store.locations()[0], a);

    store.reorder({c.id, b.id, a.id});
    ASSERT_EQ(store.locations().size(), 3u);
    EXPECT_EQ(store.locations()[0].id, c.id);
    EXPECT_EQ(store.locations()[1].id, b.id);
    EXPECT_EQ(store.locations()[2].id, a.id);
    for (qint64 i = 0; i < 3; ++i)
        EXPECT_EQ(store.locations()[size_t(i)].sortOrder, i);

    NetworkLocationRecord moved = store.locations()[2];
    moved.location = QStringLiteral("smb://nas/moved");
    store.update(moved);
    EXPECT_EQ(store.locations()[2].location, QStringLiteral("smb://nas/moved"));

    const int before = notifications;
    EXPECT_THROW(store.add(a), DatabaseError);
    EXPECT_THROW(store.update(NetworkLocationRecord{QUuid::createUuid(), QStringLiteral("x"), 0}), RecordNotFoundError);
    EXPECT_EQ(notifications, before);

    store.remove(QUuid::createUuid());
    EXPECT_EQ(notifications, before + 1) << "removing an unknown id succeeds and reloads";
    store.load();
    EXPECT_EQ(notifications, before + 2) << "every load notifies";
    store.remove(b.id);
    EXPECT_EQ(store.locations().size(), 2u);
}

TEST(NetworkLocationStore, FailedLoadEmptiesTheListAndLogsItsNoun)
{
    vantrel::test::TempFolder folder;
    const VantrelDatabase opened = VantrelDatabase::open(folder.filePath(QStringLiteral("Vantrel.db")), false);
    NetworkLocationStore store(opened.database);
    store.add(NetworkLocationRecord{QUuid::createUuid(), QStringLiteral("smb://nas/a"), 0});
    ASSERT_EQ(store.locations().size(), 1u);

    opened.database->write([](Database& database) {
        database.execute(QStringLiteral("INSERT INTO network_locations (id, location, sortOrder) "
                                        "VALUES ('not a uuid', 'smb://nas/b', 1)"));
    });
    vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.NetworkLocationStore");
    store.load();
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.texts()[0].startsWith(QStringLiteral("Failed to load network locations: ")))
        << log.texts()[0].toStdString();
    EXPECT_TRUE(store.locations().empty());
}
