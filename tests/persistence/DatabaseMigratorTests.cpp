#include "persistence/base/DatabaseConnection.h"
#include "persistence/base/DatabaseError.h"
#include "persistence/base/DatabaseMigrator.h"

#include "PersistenceLogCapture.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace vantrel::persistence;

namespace {

QStringList recordedMigrations(DatabaseConnection& connection)
{
    return connection.read([](Database& database) {
        QStringList identifiers;
        for (const DatabaseRow& row : database.fetchAll(QStringLiteral("SELECT identifier FROM %1 ORDER BY rowid")
                                                            .arg(DatabaseMigrator::appliedMigrationsTable)))
            identifiers << row.text(QStringLiteral("identifier"));
        return identifiers;
    });
}

void recordMigrationsDirectly(DatabaseConnection& connection, const QStringList& identifiers)
{
    connection.write([&](Database& database) {
        database.execute(QStringLiteral("CREATE TABLE %1 (identifier TEXT NOT NULL PRIMARY KEY)")
                             .arg(DatabaseMigrator::appliedMigrationsTable));
        for (const QString& identifier : identifiers)
            database.execute(QStringLiteral("INSERT INTO %1 VALUES (?)").arg(DatabaseMigrator::appliedMigrationsTable),
                             {identifier});
    });
}

} // namespace

TEST(DatabaseMigrator, AppliesEachMigrationOnceInRegistrationOrder)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("m.db"));
    QStringList ran;
    DatabaseMigrator migrator;
    migrator.registerMigration(QStringLiteral("v2 second"), [&](Database& database) {
        ran << QStringLiteral("v2 second");
        database.execute(QStringLiteral("CREATE TABLE b (x)"));
    });
    migrator.registerMigration(QStringLiteral("v10 first by text"),
                               [&](Database&) { ran << QStringLiteral("v10 first by text"); });
    EXPECT_THROW(migrator.registerMigration(QStringLiteral("v2 second"), [](Database&) {}), std::logic_error);

    {
        auto connection = DatabaseConnection::open(path);
        migrator.migrate(*connection);
        EXPECT_EQ(recordedMigrations(*connection), migrator.identifiers());
    }
    auto reopened = DatabaseConnection::open(path);
    migrator.migrate(*reopened);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("v2 second"), QStringLiteral("v10 first by text")}));
}

TEST(DatabaseMigrator, AFailingMigrationIsUndoneAndStopsTheRun)
{
    auto connection = DatabaseConnection::openInMemory();
    bool laterRan = false;
    DatabaseMigrator migrator;
    migrator.registerMigration(QStringLiteral("v1 parent"), [](Database& database) {
        database.execute(QStringLiteral("CREATE TABLE parent (id TEXT PRIMARY KEY)"));
        database.execute(QStringLiteral("CREATE TABLE child (parentID TEXT REFERENCES parent)"));
    });
    // Foreign keys are off inside a migration, but a violation left behind
    // fails it.
    migrator.registerMigration(QStringLiteral("v2 orphan"), [](Database& database) {
        database.execute(QStringLiteral("CREATE TABLE side (x)"));
        database.execute(QStringLiteral("INSERT INTO child VALUES ('missing')"));
    });
    migrator.registerMigration(QStringLiteral("v3 later"), [&](Database&) { laterRan = true; });

    EXPECT_THROW(migrator.migrate(*connection), DatabaseError);
    EXPECT_FALSE(laterRan);
    EXPECT_EQ(recordedMigrations(*connection), QStringList{QStringLiteral("v1 parent")});
    connection->read([](Database& database) {
        EXPECT_TRUE(database.tableExists(QStringLiteral("parent")));
        EXPECT_FALSE(database.tableExists(QStringLiteral("side")));
        EXPECT_EQ(database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM child")), std::optional<qint64>(0));
        // Enforcement is back on after the failed migration.
        EXPECT_EQ(database.fetchBoolean(QStringLiteral("PRAGMA foreign_keys")), std::optional<bool>(true));
    });
}

TEST(DatabaseMigrator, ARunThatFailsAtOnceLeavesTheFileAsItWas)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("m.db"));
    auto connection = DatabaseConnection::open(path);
    connection->write([](Database& database) { database.execute(QStringLiteral("CREATE TABLE taken (x)")); });
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    DatabaseMigrator migrator;
    migrator.registerMigration(QStringLiteral("v1 taken"),
                               [](Database& database) { database.execute(QStringLiteral("CREATE TABLE taken (x)")); });
    EXPECT_THROW(migrator.migrate(*connection), DatabaseError);
    connection->read(
        [](Database& database) { EXPECT_FALSE(database.tableExists(DatabaseMigrator::appliedMigrationsTable)); });
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST(DatabaseMigrator, ReplacedIdentifiersAreHandedToTheBodyAndRemoved)
{
    auto connection = DatabaseConnection::openInMemory();
    recordMigrationsDirectly(*connection, {QStringLiteral("v17 beta sync"), QStringLiteral("v14 beta fields"),
                                           QStringLiteral("v99 unknown")});
    QStringList handed;
    DatabaseMigrator migrator;
    migrator.registerMigration(QStringLiteral("v18 sync"),
                               {QStringLiteral("v17 beta sync"), QStringLiteral("v5 never")},
                               [&](Database&, const QStringList& found) { handed = found; });
    // Already applied, yet its replaced identifiers are still removed.
    migrator.registerMigration(QStringLiteral("v30 reconcile"), {QStringLiteral("v14 beta fields")},
                               [](Database&, const QStringList&) { FAIL() << "applied twice"; });
    connection->write([](Database& database) {
        database.execute(
            QStringLiteral("INSERT INTO %1 VALUES ('v30 reconcile')").arg(DatabaseMigrator::appliedMigrationsTable));
    });

    // Neither registered nor replaced: a later release's.
    EXPECT_EQ(connection->read([&](Database& database) { return migrator.unknownIdentifiers(database); }),
              QStringList{QStringLiteral("v99 unknown")});
    migrator.migrate(*connection);
    EXPECT_EQ(handed, QStringList{QStringLiteral("v17 beta sync")});
    QStringList recorded = recordedMigrations(*connection);
    recorded.sort();
    EXPECT_EQ(recorded, (QStringList{QStringLiteral("v18 sync"), QStringLiteral("v30 reconcile"),
                                     QStringLiteral("v99 unknown")}));
}

TEST(DatabaseMigrator, ForeignKeyViolationsFromBeforeTheRunAreLoggedOnceAndTolerated)
{
    vantrel::test::TempFolder folder;
    auto connection = DatabaseConnection::open(folder.filePath(QStringLiteral("fk.db")));
    // A database that already holds an orphan (written while enforcement was
    // off, as an older build may have left it).
    connection->access([](Database& database) {
        database.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        database.execute(QStringLiteral("CREATE TABLE parent (id TEXT PRIMARY KEY)"));
        database.execute(QStringLiteral("CREATE TABLE child (parentID TEXT REFERENCES parent)"));
        database.execute(QStringLiteral("INSERT INTO child VALUES ('gone')"));
        database.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    });

    DatabaseMigrator migrator;
    migrator.registerMigration(QStringLiteral("v1 side table"),
                               [](Database& database) { database.execute(QStringLiteral("CREATE TABLE side (x)")); });
    migrator.registerMigration(QStringLiteral("v2 more children"), [](Database& database) {
        database.execute(QStringLiteral("INSERT INTO parent VALUES ('p')"));
        database.execute(QStringLiteral("INSERT INTO child VALUES ('p')"));
    });
    {
        vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.Database");
        migrator.migrate(*connection);
        EXPECT_EQ(recordedMigrations(*connection), migrator.identifiers());
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_EQ(log.lines().front().type, QtWarningMsg);
        EXPECT_TRUE(log.texts().front().contains(QStringLiteral("1 foreign key violation(s)")))
            << log.texts().front().toStdString();
        EXPECT_TRUE(log.texts().front().contains(QStringLiteral("child")));
    }

    // A migration that adds an orphan of its own still fails, old orphan or not.
    DatabaseMigrator later = migrator;
    later.registerMigration(QStringLiteral("v3 new orphan"), [](Database& database) {
        database.execute(QStringLiteral("INSERT INTO child VALUES ('also gone')"));
    });
    EXPECT_THROW(later.migrate(*connection), DatabaseError);
    EXPECT_EQ(recordedMigrations(*connection), migrator.identifiers());
    EXPECT_EQ(connection->read([](Database& database) {
        return database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM child"));
    }),
              std::optional<qint64>(2));

    // A migration that mends the old orphan is fine, and nothing is logged
    // once the database is clean.
    DatabaseMigrator mending = migrator;
    mending.registerMigration(QStringLiteral("v3 mend"), [](Database& database) {
        database.execute(QStringLiteral("DELETE FROM child WHERE parentID = 'gone'"));
    });
    mending.registerMigration(QStringLiteral("v4 after"), [](Database&) {});
    mending.migrate(*connection);
    vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.Database");
    DatabaseMigrator clean = mending;
    clean.registerMigration(QStringLiteral("v5 clean"), [](Database&) {});
    clean.migrate(*connection);
    EXPECT_EQ(recordedMigrations(*connection), clean.identifiers());
    EXPECT_TRUE(log.texts().isEmpty());
}
