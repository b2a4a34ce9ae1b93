#include "persistence/base/DatabaseConnection.h"
#include "persistence/base/DatabaseError.h"
#include "persistence/base/RecordAccess.h"
#include "persistence/database/VantrelDatabase.h"
#include "persistence/records/FTPServerRecord.h"
#include "persistence/records/NetworkLocationRecord.h"

#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <mutex>
#include <thread>

using namespace vantrel::persistence;

namespace {

std::shared_ptr<DatabaseConnection> scratchConnection(const vantrel::test::TempFolder& folder)
{
    auto connection = DatabaseConnection::open(folder.filePath(QStringLiteral("scratch.db")));
    connection->write([](Database& database) {
        database.execute(QStringLiteral("CREATE TABLE t (id TEXT PRIMARY KEY NOT NULL, label TEXT, data BLOB, "
                                        "number INTEGER, flag BOOLEAN)"));
    });
    return connection;
}

} // namespace

TEST(DatabaseAccess, BindsEveryKindAndReadsRowsByColumnName)
{
    vantrel::test::TempFolder folder;
    auto connection = scratchConnection(folder);
    const QUuid id = QUuid::fromString(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    connection->write([&](Database& database) {
        database.execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)"),
                         {id, QStringLiteral("Grüße 'quoted'"), QByteArray(), qint64(1) << 40, true});
        database.execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)"),
                         {QStringLiteral("b"), std::nullopt, QByteArray("\0\1", 2), std::optional<qint64>(), false});
    });
    connection->read([&](Database& database) {
        // UUIDs are stored as lower-case text, so binding the text finds the row.
        const auto first = database.fetchOne(QStringLiteral("SELECT * FROM t WHERE id = ?"),
                                             {QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")});
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->uuid(QStringLiteral("id")), id);
        EXPECT_EQ(first->text(QStringLiteral("label")), QStringLiteral("Grüße 'quoted'"));
        // An empty byte array is stored as an empty blob, not NULL.
        EXPECT_EQ(first->optionalBytes(QStringLiteral("data")), std::optional<QByteArray>(QByteArray()));
        EXPECT_EQ(first->integer(QStringLiteral("number")), qint64(1) << 40);
        EXPECT_TRUE(first->boolean(QStringLiteral("flag")));

        const auto second = database.fetchOne(QStringLiteral("SELECT * FROM t WHERE id = ?"), {QStringLiteral("b")});
        ASSERT_TRUE(second.has_value());
        EXPECT_EQ(second->optionalText(QStringLiteral("label")), std::nullopt);
        EXPECT_EQ(second->bytes(QStringLiteral("data")), QByteArray("\0\1", 2));
        EXPECT_EQ(second->optionalInteger(QStringLiteral("number")), std::nullopt);
        EXPECT_EQ(second->optionalText(QStringLiteral("noSuchColumn")), std::nullopt);

        EXPECT_EQ(database.fetchAll(QStringLiteral("SELECT id FROM t ORDER BY id")).size(), 2u);
        EXPECT_EQ(database.fetchBoolean(QStringLiteral("SELECT flag FROM t WHERE id = 'b'")),
                  std::optional<bool>(false));
        EXPECT_EQ(database.fetchBytes(QStringLiteral("SELECT data FROM t WHERE id = 'b'")),
                  std::optional<QByteArray>(QByteArray("\0\1", 2)));
        EXPECT_EQ(database.fetchBoolean(QStringLiteral("SELECT flag FROM t WHERE id = 'none'")), std::nullopt);
        EXPECT_EQ(database.fetchBytes(QStringLiteral("SELECT label FROM t WHERE id = 'b'")), std::nullopt);
    });
}

TEST(DatabaseAccess, RequiredReadsOfNullMissingOrWrongKindFailToDecode)
{
    vantrel::test::TempFolder folder;
    auto connection = scratchConnection(folder);
    connection->write([](Database& database) {
        database.execute(QStringLiteral("INSERT INTO t VALUES ('x', NULL, NULL, 'seven', 'yes')"));
    });
    connection->read([](Database& database) {
        const auto row = database.fetchOne(QStringLiteral("SELECT * FROM t"));
        ASSERT_TRUE(row.has_value());
        EXPECT_THROW(row->text(QStringLiteral("label")), kestrum::DecodingError);
        EXPECT_THROW(row->text(QStringLiteral("missing")), kestrum::DecodingError);
        EXPECT_THROW(row->integer(QStringLiteral("number")), kestrum::DecodingError);
        EXPECT_THROW(row->optionalInteger(QStringLiteral("number")), kestrum::DecodingError);
        EXPECT_THROW(row->boolean(QStringLiteral("flag")), kestrum::DecodingError);
        EXPECT_THROW(row->uuid(QStringLiteral("id")), kestrum::DecodingError);
    });
}

TEST(DatabaseAccess, AWriteIsOneTransactionRolledBackOnError)
{
    vantrel::test::TempFolder folder;
    auto connection = scratchConnection(folder);
    EXPECT_THROW(connection->write([](Database& database) {
        database.execute(QStringLiteral("INSERT INTO t (id) VALUES ('kept only on commit')"));
        database.execute(QStringLiteral("INSERT INTO t (id) VALUES (?)"), {QStringLiteral("kept only on commit")});
    }),
                 DatabaseError);
    EXPECT_EQ(connection->read(
                  [](Database& database) { return database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM t")); }),
              std::optional<qint64>(0));

    // The connection is usable afterwards, and errors carry SQLite's text.
    try {
        connection->write([](Database& database) { database.execute(QStringLiteral("SELECT * FROM nowhere")); });
        FAIL() << "expected an error";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("no such table: nowhere")))
            << error.message().toStdString();
    }
    EXPECT_THROW(connection->read([](Database& database) { database.execute(QStringLiteral("SELECT ?"), {}); }),
                 DatabaseError);
}

TEST(DatabaseAccess, AccessesRunOneAtATimeAndNeverNest)
{
    vantrel::test::TempFolder folder;
    auto connection = scratchConnection(folder);
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer) {
        writers.emplace_back([&connection, writer] {
            for (int index = 0; index < 25; ++index) {
                connection->write([&](Database& database) {
                    const qint64 count = *database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM t"));
                    database.execute(QStringLiteral("INSERT INTO t (id, number) VALUES (?, ?)"),
                                     {QStringLiteral("%1-%2").arg(writer).arg(index), count});
                });
            }
        });
    }
    for (auto& writer : writers)
        writer.join();
    connection->read([](Database& database) {
        // Each write saw every earlier one: the counts are 0…99, each once.
        EXPECT_EQ(database.fetchInteger(QStringLiteral("SELECT COUNT(DISTINCT number) FROM t")),
                  std::optional<qint64>(100));
        EXPECT_EQ(database.fetchInteger(QStringLiteral("SELECT MAX(number) FROM t")), std::optional<qint64>(99));
    });
    EXPECT_THROW(connection->read([&](Database&) { connection->read([](Database&) {}); }), DatabaseError);
}

TEST(DatabaseAccess, SchemaFacilitiesCreateAndInspectTables)
{
    auto connection = DatabaseConnection::openInMemory();
    connection->write([](Database& database) {
        TableDefinition parent(QStringLiteral("parent"));
        parent.column(QStringLiteral("id"), ColumnType::text).primaryKey();
        database.createTable(parent);
        TableDefinition child(QStringLiteral("child"));
        child.column(QStringLiteral("parentID"), ColumnType::text).primaryKey().references(QStringLiteral("parent"));
        child.column(QStringLiteral("data"), ColumnType::blob).notNull().defaults(QByteArrayLiteral("[]"));
        database.createTable(child);
        EXPECT_EQ(child.sql(),
                  QStringLiteral("CREATE TABLE \"child\" (\"parentID\" TEXT PRIMARY KEY NOT NULL REFERENCES "
                                 "\"parent\" ON DELETE CASCADE, \"data\" BLOB NOT NULL DEFAULT X'5B5D')"));
        database.addColumn(QStringLiteral("child"),
                           ColumnDefinition(QStringLiteral("note"), ColumnType::text).notNull().defaults("Don't"));
        EXPECT_TRUE(database.tableExists(QStringLiteral("child")));
        EXPECT_FALSE(database.tableExists(QStringLiteral("absent")));
        EXPECT_EQ(database.columnNames(QStringLiteral("child")),
                  (QStringList{QStringLiteral("parentID"), QStringLiteral("data"), QStringLiteral("note")}));
        EXPECT_TRUE(database.columnNames(QStringLiteral("absent")).isEmpty());

        database.execute(QStringLiteral("INSERT INTO parent VALUES ('p')"));
        database.execute(QStringLiteral("INSERT INTO child (parentID) VALUES ('p')"));
        const auto row = database.fetchOne(QStringLiteral("SELECT * FROM child"));
        EXPECT_EQ(row->bytes(QStringLiteral("data")), QByteArrayLiteral("[]"));
        EXPECT_EQ(row->text(QStringLiteral("note")), QStringLiteral("Don't"));
        // Foreign keys are enforced: deleting the parent deletes the child.
        database.execute(QStringLiteral("DELETE FROM parent"));
        EXPECT_EQ(database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM child")), std::optional<qint64>(0));
        EXPECT_THROW(database.execute(QStringLiteral("INSERT INTO child (parentID) VALUES ('orphan')")), DatabaseError);
    });
}

TEST(RecordAccess, FTPServerRecordsRoundTripAndUpdatesKeepUnmappedColumns)
{
    const VantrelDatabase opened = VantrelDatabase::openInMemory();
    FTPServerRecord server;
    server.id = QUuid::createUuid();
    server.name = QStringLiteral("Studio");
    server.protocolRaw = kestrum::toString(FTPServerProtocol::ftps);
    server.host = QStringLiteral("ftp.example.org");
    server.port = 990;
    server.basePath = QStringLiteral("/photos");
    server.createdDate = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    server.modifiedDate = server.createdDate;
    EXPECT_EQ(server.serverProtocol(), FTPServerProtocol::ftps);

    opened.database->write([&](Database& database) {
        insertRecord(database, server);
        EXPECT_THROW(insertRecord(database, server), DatabaseError);
        database.execute(QStringLiteral("UPDATE remote_servers SET privateKeyPath = ? WHERE id = ?"),
                         {QStringLiteral("/keys/id"), DatabaseValue::uuidText(server.id)});
        server.name = QStringLiteral("Studio 2");
        server.username = QStringLiteral("anna");
        updateExistingColumns(database, server);
    });
    opened.database->read([&](Database& database) {
        EXPECT_EQ(fetchRecord<FTPServerRecord>(database, server.id), server);
        EXPECT_EQ(database.fetchText(QStringLiteral("SELECT privateKeyPath FROM remote_servers")),
                  std::optional<QString>(QStringLiteral("/keys/id")));
        EXPECT_EQ(database.fetchText(QStringLiteral("SELECT id FROM remote_servers")),
                  std::optional<QString>(server.id.toString(QUuid::WithoutBraces).toLower()));
        EXPECT_EQ(fetchRecord<FTPServerRecord>(database, QUuid::createUuid()), std::nullopt);
    });

    FTPServerRecord lowerCase = server;
    lowerCase.protocolRaw = QStringLiteral("ftps");
    EXPECT_EQ(lowerCase.serverProtocol(), std::nullopt);

    FTPServerRecord unknown = server;
    unknown.id = QUuid::createUuid();
    opened.database->write([&](Database& database) {
        EXPECT_THROW(updateExistingColumns(database, unknown), RecordNotFoundError);
        EXPECT_TRUE(deleteRecord<FTPServerRecord>(database, server.id));
        EXPECT_FALSE(deleteRecord<FTPServerRecord>(database, server.id));
    });
}

TEST(RecordAccess, AnUpdateWritesOnlyTheColumnsTheTableHasNow)
{
    // A database written by an older release: remote_servers without the
    // cache columns the record maps. The update still lands; the values for
    // the missing columns are dropped, and the row keeps what it had.
    const VantrelDatabase opened = VantrelDatabase::openInMemory();
    FTPServerRecord server;
    server.id = QUuid::createUuid();
    server.name = QStringLiteral("Studio");
    server.protocolRaw = kestrum::toString(FTPServerProtocol::ftp);
    server.host = QStringLiteral("ftp.example.org");
    server.port = 21;
    server.createdDate = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    server.modifiedDate = server.createdDate;
    opened.database->write([&](Database& database) {
        insertRecord(database, server);
        database.execute(QStringLiteral("ALTER TABLE remote_servers DROP COLUMN cacheByteLimit"));
        server.host = QStringLiteral("ftp2.example.org");
        server.cacheByteLimit = 1024;
        updateExistingColumns(database, server);
    });
    opened.database->read([&](Database& database) {
        EXPECT_FALSE(database.columnNames(QStringLiteral("remote_servers")).contains(QStringLiteral("cacheByteLimit")));
        EXPECT_EQ(database.fetchText(QStringLiteral("SELECT host FROM remote_servers")),
                  std::optional<QString>(QStringLiteral("ftp2.example.org")));
    });

    // A table the database doesn't have fails as the database says, and
    // nothing of the transaction stays.
    const QString before = server.host;
    EXPECT_THROW(opened.database->write([&](Database& database) {
        server.host = QStringLiteral("lost.example.org");
        updateExistingColumns(database, server);
        database.execute(QStringLiteral("DROP TABLE remote_servers"));
        updateExistingColumns(database, server);
    }),
                 DatabaseError);
    opened.database->read([&](Database& database) {
        EXPECT_EQ(database.fetchText(QStringLiteral("SELECT host FROM remote_servers")),
                  std::optional<QString>(before));
    });
}

TEST(RecordAccess, ReplacingInsertRewritesTheRowInPlace)
{
    const VantrelDatabase opened = VantrelDatabase::openInMemory();
    NetworkLocationRecord location{QUuid::createUuid(), QStringLiteral("smb://nas/share"), 3};
    opened.database->write([&](Database& database) {
        insertRecord(database, location);
        location.location = QStringLiteral("smb://nas/other");
        insertRecord(database, location, RecordConflictPolicy::replace);
    });
    const auto all =
        opened.database->read([](Database& database) { return fetchAllRecords<NetworkLocationRecord>(database); });
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front().location, QStringLiteral("smb://nas/other"));
    EXPECT_EQ(all.front().sortOrder, 3);
}

TEST(DatabaseAccess, AccessesRunInTheOrderTheyWereSubmitted)
{
    vantrel::test::TempFolder folder;
    auto connection = scratchConnection(folder);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    std::thread holder([&] {
        connection->write([&](Database&) {
            started.set_value();
            released.wait();
        });
    });
    started.get_future().wait();

    // Submit from several threads, each only once the one before it waits.
    std::mutex orderMutex;
    std::vector<int> order;
    std::vector<std::thread> waiters;
    constexpr int waiterCount = 6;
    for (int index = 0; index < waiterCount; ++index) {
        waiters.emplace_back([&, index] {
            connection->write([&](Database& database) {
                database.execute(QStringLiteral("INSERT INTO t (id, number) VALUES (?, ?)"),
                                 {QStringLiteral("w%1").arg(index), index});
                const std::lock_guard lock(orderMutex);
                order.push_back(index);
            });
        });
        while (connection->waitingAccessCount() < std::size_t(index + 1))
            std::this_thread::yield();
    }
    release.set_value();
    holder.join();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(connection->waitingAccessCount(), 0u);
}

TEST(DatabaseAccess, AnAccessStartedInsideAnotherIsRefusedAndTheOuterOneGoesOn)
{
    vantrel::test::TempFolder folder;
    auto connection = scratchConnection(folder);
    struct Case {
        const char* name;
        std::function<void()> inner;
    };
    const Case cases[] = {
        {"read", [&] { connection->read([](Database&) {}); }},
        {"write", [&] { connection->write([](Database&) {}); }},
        {"access", [&] { connection->access([](Database&) {}); }},
        {"backup", [&] { connection->backUp(folder.filePath(QStringLiteral("nested-backup.db"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connection->write([&](Database& database) {
            database.execute(QStringLiteral("INSERT INTO t (id) VALUES (?)"), {QString::fromUtf8(c.name)});
            try {
                c.inner();
                ADD_FAILURE() << "the nested access ran";
            } catch (const DatabaseError& error) {
                EXPECT_TRUE(error.message().contains(QStringLiteral("inside another access")))
                    << error.message().toStdString();
            }
        });
    }
    // The outer writes committed, and the connection serves later accesses.
    EXPECT_EQ(connection->read(
                  [](Database& database) { return database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM t")); }),
              std::optional<qint64>(4));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("nested-backup.db"))));
}
