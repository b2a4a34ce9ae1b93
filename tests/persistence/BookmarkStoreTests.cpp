#include "persistence/base/DatabaseError.h"
#include "persistence/database/VantrelDatabase.h"
#include "persistence/stores/BookmarkStore.h"

#include "PersistenceLogCapture.h"
#include "tests/support/TestSupport.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace vantrel::persistence;

namespace {

const char* const bookmarkStoreLogCategory = "com.brenvik.VantrelPersistence.BookmarkStore";

// Until the root-kind column is part of every schema, the fixture adds it.
void bookmarkEnsureRootKindColumn(DatabaseConnection& connection)
{
    connection.write([](Database& database) {
        if (!database.columnNames(QStringLiteral("bookmarks")).contains(QStringLiteral("rootKindRaw")))
            database.execute(QStringLiteral("ALTER TABLE bookmarks ADD COLUMN rootKindRaw TEXT"));
    });
}

BookmarkRecord bookmarkSample(const QString& name, qint64 sortOrder)
{
    BookmarkRecord record;
    record.id = QUuid::createUuid();
    record.name = name;
    record.urlPath = QStringLiteral("/photos/") + name;
    record.bookmarkData = QByteArrayLiteral("bookmark:") + name.toUtf8();
    record.isRecursive = sortOrder % 2 == 1;
    record.sortOrder = sortOrder;
    record.dateAdded = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123), Qt::UTC);
    return record;
}

QStringList bookmarkNames(const BookmarkStore& store)
{
    QStringList names;
    for (const BookmarkRecord& record : store.bookmarks())
        names << record.name;
    return names;
}

class BookmarkStoreFixture : public ::testing::Test {
protected:
    BookmarkStoreFixture()
        : opened_(VantrelDatabase::open(folder_.filePath(QStringLiteral("Vantrel.db")), false)),
          store_(opened_.database)
    {
        bookmarkEnsureRootKindColumn(*opened_.database);
        QObject::connect(&store_, &BookmarkStore::bookmarksChanged, [this] { ++notifications_; });
        store_.load();
    }

    vantrel::test::TempFolder folder_;
    VantrelDatabase opened_;
    BookmarkStore store_;
    int notifications_ = 0;
};

} // namespace

TEST_F(BookmarkStoreFixture, WritesReloadInSortOrderAndEveryLoadNotifies)
{
    EXPECT_EQ(notifications_, 1);
    EXPECT_TRUE(store_.bookmarks().empty());

    const BookmarkRecord second = bookmarkSample(QStringLiteral("second"), 5);
    BookmarkRecord first = bookmarkSample(QStringLiteral("first"), 1);
    first.rootKindRaw = QStringLiteral("network");
    store_.add(second);
    store_.add(first);
    EXPECT_EQ(bookmarkNames(store_), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(store_.bookmarks()[0], first);
    EXPECT_EQ(store_.bookmarks()[1], second);
    EXPECT_EQ(store_.bookmarks()[1].rootKindRaw, std::nullopt);
    EXPECT_EQ(notifications_, 3);

    // The same rows again still notify: saved folders have no equality rule.
    store_.load();
    EXPECT_EQ(notifications_, 4);

    const auto stored = opened_.database->read([&](Database& database) {
        return database.fetchOne(QStringLiteral("SELECT id, rootKindRaw FROM bookmarks WHERE name = 'second'"));
    });
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text(QStringLiteral("id")), second.id.toString(QUuid::WithoutBraces).toLower());
    EXPECT_TRUE(stored->value(QStringLiteral("rootKindRaw"))->isNull());

    BookmarkRecord renamed = first;
    renamed.name = QStringLiteral("renamed");
    renamed.isRecursive = true;
    store_.update(renamed);
    EXPECT_EQ(store_.bookmarks()[0], renamed);

    store_.remove(second.id);
    EXPECT_EQ(bookmarkNames(store_), QStringList{QStringLiteral("renamed")});
    EXPECT_EQ(notifications_, 6);
}

TEST_F(BookmarkStoreFixture, FailedWritesThrowAndLeaveTheListAlone)
{
    const BookmarkRecord kept = bookmarkSample(QStringLiteral("kept"), 0);
    store_.add(kept);
    const int before = notifications_;

    BookmarkRecord duplicate = bookmarkSample(QStringLiteral("duplicate"), 1);
    duplicate.id = kept.id;
    EXPECT_THROW(store_.add(duplicate), DatabaseError);
    EXPECT_THROW(store_.update(bookmarkSample(QStringLiteral("unknown"), 2)), RecordNotFoundError);

    // updateAll rolls back the records written before the failing one.
    BookmarkRecord changed = kept;
    changed.name = QStringLiteral("changed");
    EXPECT_THROW(store_.updateAll({changed, bookmarkSample(QStringLiteral("unknown"), 3)}), RecordNotFoundError);

    EXPECT_EQ(notifications_, before);
    EXPECT_EQ(bookmarkNames(store_), QStringList{QStringLiteral("kept")});
    store_.load();
    EXPECT_EQ(bookmarkNames(store_), QStringList{QStringLiteral("kept")});

    // Removing an unknown id succeeds and reloads; an empty updateAll too.
    const int afterLoad = notifications_;
    store_.remove(QUuid::createUuid());
    store_.updateAll({});
    EXPECT_EQ(notifications_, afterLoad + 2);

    store_.updateAll({changed});
    EXPECT_EQ(bookmarkNames(store_), QStringList{QStringLiteral("changed")});
}

TEST_F(BookmarkStoreFixture, ReorderGivesListedPositionsAndSkipsUnknownIds)
{
    const BookmarkRecord a = bookmarkSample(QStringLiteral("a"), 10);
    const BookmarkRecord b = bookmarkSample(QStringLiteral("b"), 11);
    const BookmarkRecord c = bookmarkSample(QStringLiteral("c"), 12);
    const BookmarkRecord unlisted = bookmarkSample(QStringLiteral("unlisted"), 1);
    for (const auto& record : {a, b, c, unlisted})
        store_.add(record);

    store_.reorder({c.id, QUuid::createUuid(), a.id, b.id});
    EXPECT_EQ(bookmarkNames(store_),
              (QStringList{QStringLiteral("c"), QStringLiteral("unlisted"), QStringLiteral("a"), QStringLiteral("b")}));
    std::vector<qint64> orders;
    for (const auto& record : store_.bookmarks())
        orders.push_back(record.sortOrder);
    EXPECT_EQ(orders, (std::vector<qint64>{0, 1, 2, 3}));

    // An id given twice ends with its later position.
    store_.reorder({a.id, b.id, a.id});
    EXPECT_EQ(store_.bookmarks().back().name, QStringLiteral("a"));
    EXPECT_EQ(store_.bookmarks().back().sortOrder, 2);
}

TEST(BookmarkStoreLoad, UnreadableTableLogsOnceEmptiesTheListAndALaterWriteFillsIt)
{
    vantrel::test::TempFolder folder;
    auto connection = DatabaseConnection::open(folder.filePath(QStringLiteral("loose.db")));
    BookmarkStore store(connection);
    int notifications = 0;
    QObject::connect(&store, &BookmarkStore::bookmarksChanged, [&] { ++notifications; });

    {
        vantrel::test::PersistenceLogCapture log(bookmarkStoreLogCategory);
        store.load();
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_EQ(log.lines()[0].type, QtCriticalMsg);
        EXPECT_TRUE(log.texts()[0].startsWith(QStringLiteral("Failed to load bookmarks: ")))
            << log.texts()[0].toStdString();
        EXPECT_TRUE(log.texts()[0].contains(QStringLiteral("no such table"))) << log.texts()[0].toStdString();
    }
    EXPECT_TRUE(store.bookmarks().empty());
    EXPECT_EQ(notifications, 1);

    // A table without constraints: a row with a NULL required column fails
    // the whole read.
    connection->write([](Database& database) {
        database.execute(QStringLiteral("CREATE TABLE bookmarks (id TEXT PRIMARY KEY, name TEXT, urlPath TEXT, "
                                        "bookmarkData BLOB, isRecursive BOOLEAN, sortOrder INTEGER, "
                                        "dateAdded DATETIME, rootKindRaw TEXT)"));
    });
    const BookmarkRecord good = bookmarkSample(QStringLiteral("good"), 0);
    store.add(good);
    EXPECT_EQ(bookmarkNames(store), QStringList{QStringLiteral("good")});

    connection->write([](Database& database) {
        database.execute(QStringLiteral("INSERT INTO bookmarks VALUES ('00000000-0000-0000-0000-000000000001', "
                                        "'broken', '/x', x'00', 0, 1, NULL, NULL)"));
    });
    {
        vantrel::test::PersistenceLogCapture log(bookmarkStoreLogCategory);
        store.load();
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.texts()[0].startsWith(QStringLiteral("Failed to load bookmarks: ")))
            << log.texts()[0].toStdString();
    }
    EXPECT_TRUE(store.bookmarks().empty());
}
