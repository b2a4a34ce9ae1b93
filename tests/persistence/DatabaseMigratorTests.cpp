#include "persistence/DatabaseConnection.h"
#include "persistence/DatabaseError.h"
#include "persistence/DatabaseMigrator.h"

#include "tests/support/TestSupport.h"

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

    migrator.migrate(*connection);
    EXPECT_EQ(handed, QStringList{QStringLiteral("v17 beta sync")});
    QStringList recorded = recordedMigrations(*connection);
    recorded.sort();
    EXPECT_EQ(recorded, (QStringList{QStringLiteral("v18 sync"), QStringLiteral("v30 reconcile"),
                                     QStringLiteral("v99 unknown")}));
}
