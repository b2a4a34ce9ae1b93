// Opening databases the earlier desktop beta left behind, and what a failed
// migration leaves.
#include "persistence/base/DatabaseError.h"
#include "persistence/database/VantrelDatabase.h"

#include "PersistenceLogCapture.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vantrel::persistence;

namespace {

const QStringList& betaTestBetaIdentifiers()
{
    static const QStringList identifiers{
        QStringLiteral("v14 workflow remote server fields"),
        QStringLiteral("v15 remote server profiles"),
        QStringLiteral("v16 stable default path template preset ids"),
        QStringLiteral("v17 preset cloud sync"),
        QStringLiteral("v18 apple photos metadata cloud sync"),
        QStringLiteral("v19 preference cloud sync"),
        QStringLiteral("v20 keybinding preset cloud sync"),
        QStringLiteral("v21 code replacement cloud sync"),
        QStringLiteral("v22 metadata snapshots"),
        QStringLiteral("v23 velloset local sources"),
        QStringLiteral("v24 scoped velloset membership"),
    };
    return identifiers;
}

// The entries that took over the beta's steps.
const QStringList& betaTestReplacingIdentifiers()
{
    static const QStringList identifiers{
        QStringLiteral("v17 stable default path template preset ids"),
        QStringLiteral("v18 preset cloud sync"),
        QStringLiteral("v19 apple photos metadata cloud sync"),
        QStringLiteral("v20 preference cloud sync"),
        QStringLiteral("v21 keybinding preset cloud sync"),
        QStringLiteral("v22 code replacement cloud sync"),
        QStringLiteral("v26 metadata snapshots"),
        QStringLiteral("v27 scoped velloset membership"),
        QStringLiteral("v30 reconcile legacy desktop beta migrations"),
    };
    return identifiers;
}

QStringList betaTestRecorded(DatabaseConnection& connection)
{
    return connection.read([](Database& database) { return *DatabaseMigrator::appliedIdentifiers(database); });
}

// A copy of the built-in "Original Filename" preset saved under an id of its
// own, as the beta stored it.
const QString betaTestSavedCopyID = QStringLiteral("8d3c9a52-6c1e-4d63-9a55-3b0f6f7f2d11");

// The beta's database: the beta ran the same steps as the current list, some
// under its own identifiers.
void makeBetaTestDatabase(const QString& path)
{
    VantrelDatabase::open(path, false);
    auto connection = DatabaseConnection::open(path);
    connection->write([](Database& database) {
        const QString table = DatabaseMigrator::appliedMigrationsTable;
        for (const QString& identifier : betaTestReplacingIdentifiers())
            database.execute(QStringLiteral("DELETE FROM %1 WHERE identifier = ?").arg(table), {identifier});
        for (const QString& identifier : betaTestBetaIdentifiers())
            database.execute(QStringLiteral("INSERT INTO %1 (identifier) VALUES (?)").arg(table), {identifier});
        database.execute(QStringLiteral("INSERT INTO template_patterns VALUES (?, 'Original Filename', 'filename', "
                                        "'{FileName}', '2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000')"),
                         {betaTestSavedCopyID});
    });
}

} // namespace

TEST(VantrelBetaDatabase, IsBackedUpOnceReconciledAndMigrated)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
    const QString backup = folder.filePath(QStringLiteral("Vantrel.legacy-desktop-backup.db"));
    makeBetaTestDatabase(path);
    {
        vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.Database");
        const VantrelDatabase opened = VantrelDatabase::open(path, true);
        EXPECT_EQ(log.texts(), (QStringList{QStringLiteral("Backed up legacy desktop database to ") + backup,
                                            QStringLiteral("Opened Vantrel database at ") + path}));
        QStringList recorded = betaTestRecorded(*opened.database);
        QStringList expected = VantrelDatabase::migrator().identifiers();
        recorded.sort();
        expected.sort();
        // Every beta identifier is gone: each was taken over by its entry.
        EXPECT_EQ(recorded, expected);
        // "v17 stable default path template preset ids" was handed the beta's
        // identifier and left the saved copy's id alone.
        EXPECT_EQ(opened.database->read([](Database& database) {
            return database.fetchText(QStringLiteral("SELECT id FROM template_patterns"));
        }),
                  std::optional<QString>(betaTestSavedCopyID));
    }
    {
        // The backup is the beta database as it was.
        auto copy = DatabaseConnection::open(backup, DatabaseConnection::Mode::readOnly);
        const QStringList backedUp = betaTestRecorded(*copy);
        for (const QString& identifier : betaTestBetaIdentifiers())
            EXPECT_TRUE(backedUp.contains(identifier)) << identifier.toStdString();
    }
    const QDateTime backupModified = QFileInfo(backup).lastModified();
    vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.Database");
    const VantrelDatabase reopened = VantrelDatabase::open(path, true);
    EXPECT_EQ(log.texts(), QStringList{QStringLiteral("Opened Vantrel database at ") + path});
    EXPECT_EQ(QFileInfo(backup).lastModified(), backupModified);
}

TEST(VantrelBetaDatabase, AFailedMigrationIsUndoneAndStopsTheOpening)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
    VantrelDatabase::open(path, false);
    {
        // As if "v43 key behavior for boolean culling values" and "v52 saved
        // keywords" had never run, except that the last toggle column exists:
        // v43 adds two columns, then fails on the third.
        auto connection = DatabaseConnection::open(path);
        connection->write([](Database& database) {
            for (const char* column : {"flagToggleModeRaw", "favoriteToggleModeRaw"})
                database.execute(
                    QStringLiteral("ALTER TABLE keybinding_presets DROP COLUMN %1").arg(QString::fromUtf8(column)));
            database.execute(QStringLiteral("DROP TABLE saved_keywords"));
            database.execute(
                QStringLiteral("DELETE FROM %1 WHERE identifier IN (?, ?)")
                    .arg(DatabaseMigrator::appliedMigrationsTable),
                {QStringLiteral("v43 key behavior for boolean culling values"), QStringLiteral("v52 saved keywords")});
        });
    }
    EXPECT_THROW(VantrelDatabase::open(path, false), DatabaseError);

    auto connection = DatabaseConnection::open(path);
    const QStringList recorded = betaTestRecorded(*connection);
    EXPECT_FALSE(recorded.contains(QStringLiteral("v43 key behavior for boolean culling values")));
    EXPECT_FALSE(recorded.contains(QStringLiteral("v52 saved keywords")));
    EXPECT_TRUE(recorded.contains(QStringLiteral("v53 after-ingest workflow")));
    connection->read([](Database& database) {
        const QStringList columns = database.columnNames(QStringLiteral("keybinding_presets"));
        EXPECT_FALSE(columns.contains(QStringLiteral("flagToggleModeRaw")));
        EXPECT_FALSE(columns.contains(QStringLiteral("favoriteToggleModeRaw")));
        EXPECT_FALSE(database.tableExists(QStringLiteral("saved_keywords")));
    });
}
