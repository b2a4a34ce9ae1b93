#include "persistence/base/DatabaseError.h"
#include "persistence/database/VantrelDatabase.h"

#include "PersistenceLogCapture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace vantrel::persistence;

namespace {

void makeDatabaseWithMigrations(const QString& path, const std::optional<QStringList>& identifiers)
{
    auto connection = DatabaseConnection::open(path);
    connection->write([&](Database& database) {
        database.execute(QStringLiteral("CREATE TABLE beta_data (x)"));
        database.execute(QStringLiteral("INSERT INTO beta_data VALUES ('beta row')"));
        if (!identifiers)
            return;
        database.execute(QStringLiteral("CREATE TABLE %1 (identifier TEXT NOT NULL PRIMARY KEY)")
                             .arg(DatabaseMigrator::appliedMigrationsTable));
        for (const QString& identifier : *identifiers)
            database.execute(QStringLiteral("INSERT INTO %1 VALUES (?)").arg(DatabaseMigrator::appliedMigrationsTable),
                             {identifier});
    });
}

QStringList appliedMigrations(const VantrelDatabase& opened)
{
    return opened.database->read([](Database& database) { return *DatabaseMigrator::appliedIdentifiers(database); });
}

} // namespace

TEST(VantrelDatabase, OpeningCreatesTheSchemaAndReopeningAppliesNothing)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
    {
        vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.Database");
        const VantrelDatabase opened = VantrelDatabase::open(path, true);
        EXPECT_EQ(appliedMigrations(opened), VantrelDatabase::migrator().identifiers());
        EXPECT_EQ(VantrelDatabase::migrator().identifiers().front(),
                  QStringLiteral("v1 bookmarks network_locations keybinding_presets"));
        EXPECT_EQ(log.texts(), QStringList{QStringLiteral("Opened Vantrel database at ") + path});
        opened.database->write([](Database& database) {
            database.execute(
                QStringLiteral("INSERT INTO workflow_configs (id, createdDate, modifiedDate) VALUES (?, ?, ?)"),
                {QStringLiteral("w"), QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc()});
            const auto row = database.fetchOne(QStringLiteral("SELECT * FROM workflow_configs"));
            EXPECT_EQ(row->text(QStringLiteral("name")), QString());
            EXPECT_TRUE(row->boolean(QStringLiteral("isEnabled")));
            EXPECT_EQ(row->text(QStringLiteral("operationRaw")), QStringLiteral("copy"));
            EXPECT_EQ(row->text(QStringLiteral("destinationRaw")), QStringLiteral("folder"));
            EXPECT_EQ(row->text(QStringLiteral("fileTypeFilterRaw")), QStringLiteral("All"));
            EXPECT_EQ(row->text(QStringLiteral("extensionCaseRaw")), QStringLiteral("Don't Change"));
            EXPECT_EQ(row->bytes(QStringLiteral("stepsData")), QByteArrayLiteral("[]"));
            EXPECT_EQ(row->bytes(QStringLiteral("itemSourceData")), QByteArrayLiteral("{}"));
            EXPECT_EQ(row->bytes(QStringLiteral("exifCameraPresetIDsData")), QByteArrayLiteral("[]"));
            EXPECT_TRUE(row->boolean(QStringLiteral("rightPanelVisible")));
            EXPECT_TRUE(row->boolean(QStringLiteral("promptsBeforeRunning")));
            database.execute(
                QStringLiteral("INSERT INTO remote_servers (id, createdDate, modifiedDate) VALUES ('s', '', '')"));
            const auto server = database.fetchOne(QStringLiteral("SELECT * FROM remote_servers"));
            EXPECT_EQ(server->text(QStringLiteral("protocolRaw")), QStringLiteral("FTP"));
            EXPECT_EQ(server->integer(QStringLiteral("port")), 21);
            EXPECT_EQ(server->text(QStringLiteral("basePath")), QStringLiteral("/"));
            EXPECT_EQ(database.columnNames(QStringLiteral("network_locations")),
                      (QStringList{QStringLiteral("id"), QStringLiteral("location"), QStringLiteral("sortOrder")}));
            EXPECT_EQ(database.columnNames(QStringLiteral("media_metadata_overlays")),
                      (QStringList{QStringLiteral("sourceKind"), QStringLiteral("sourceID"),
                                   QStringLiteral("cullableRawID"), QStringLiteral("xmpPayload"),
                                   QStringLiteral("createdDate"), QStringLiteral("modifiedDate")}));
            for (const QString& table : {QStringLiteral("iptc_templates"), QStringLiteral("workflow_groups"),
                                         QStringLiteral("bookmarks"), QStringLiteral("keybinding_presets"),
                                         QStringLiteral("filter_presets"), QStringLiteral("persisted_photo_states")})
                EXPECT_TRUE(database.tableExists(table)) << table.toStdString();
        });
    }
    vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.Database");
    const VantrelDatabase reopened = VantrelDatabase::open(path, true);
    EXPECT_EQ(appliedMigrations(reopened), VantrelDatabase::migrator().identifiers());
    EXPECT_EQ(log.texts(), QStringList{QStringLiteral("Opened Vantrel database at ") + path});
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Vantrel.legacy-desktop-backup.db"))));
}

TEST(VantrelDatabase, InMemoryDatabaseHasEveryMigration)
{
    vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.Database");
    const VantrelDatabase opened = VantrelDatabase::openInMemory();
    EXPECT_EQ(appliedMigrations(opened), VantrelDatabase::migrator().identifiers());
    EXPECT_EQ(log.texts(), QStringList{QStringLiteral("Opened in-memory Vantrel database")});
}

TEST(VantrelDatabase, BacksUpADesktopBetaDatabaseOnceBeforeMigrating)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
    const QString backup = folder.filePath(QStringLiteral("Vantrel.legacy-desktop-backup.db"));
    makeDatabaseWithMigrations(path, QStringList{QStringLiteral("v14 workflow remote server fields"),
                                                 QStringLiteral("v15 remote server profiles")});
    {
        vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.Database");
        const VantrelDatabase opened = VantrelDatabase::open(path, true);
        EXPECT_EQ(log.texts().value(0), QStringLiteral("Backed up legacy desktop database to ") + backup);
        const QStringList applied = appliedMigrations(opened);
        EXPECT_TRUE(applied.contains(QStringLiteral("v30 reconcile legacy desktop beta migrations")));
        EXPECT_FALSE(applied.contains(QStringLiteral("v14 workflow remote server fields")));
        EXPECT_FALSE(applied.contains(QStringLiteral("v15 remote server profiles")));
    }
    // The backup is the beta database as it was, before any migration.
    auto copy = DatabaseConnection::open(backup, DatabaseConnection::Mode::readOnly);
    copy->read([](Database& database) {
        EXPECT_EQ(database.fetchText(QStringLiteral("SELECT x FROM beta_data")),
                  std::optional<QString>(QStringLiteral("beta row")));
        EXPECT_FALSE(database.tableExists(QStringLiteral("workflow_configs")));
    });
    const auto backupModified = QFileInfo(backup).lastModified();
    QFile::remove(path);
    QFile::copy(backup, path);
    // A file at the backup location is never replaced; a reconciled database
    // is never backed up again.
    vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.Database");
    VantrelDatabase::open(path, true);
    VantrelDatabase::open(path, true);
    EXPECT_FALSE(log.texts().join(u'\n').contains(QStringLiteral("Backed up")));
    EXPECT_EQ(QFileInfo(backup).lastModified(), backupModified);
}

TEST(VantrelDatabase, NoBackupWithoutBetaIdentifiersOrWhenNotAsked)
{
    struct Case {
        const char* name;
        std::optional<QStringList> identifiers;
        bool asked;
    };
    const Case cases[] = {
        {"no migrations table", std::nullopt, true},
        // The identifiers are chosen so that the migrations still run over
        // this table-less fixture.
        {"no beta identifier", QStringList{QStringLiteral("v10 recent_folders")}, true},
        {"reconciled",
         QStringList{QStringLiteral("v15 remote server profiles"),
                     QStringLiteral("v30 reconcile legacy desktop beta migrations")},
         true},
        {"not asked", QStringList{QStringLiteral("v14 workflow remote server fields")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vantrel::test::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
        makeDatabaseWithMigrations(path, c.identifiers);
        VantrelDatabase::open(path, c.asked);
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Vantrel.legacy-desktop-backup.db"))));
    }
}

TEST(VantrelDatabase, AnUnopenableFileFailsTheOpen)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.write(QStringLiteral("Vantrel.db"), QByteArray(4096, 'x'));
    EXPECT_THROW(VantrelDatabase::open(path, true), DatabaseError);
    EXPECT_THROW(VantrelDatabase::open(folder.filePath(QStringLiteral("missing/folder/Vantrel.db")), false),
                 DatabaseError);
}

// What the user is told once the database is open: nothing for a database of
// this release, a warning for one a later release wrote or one SQLite can
// only read.
TEST(VantrelDatabase, AStartWarnsOfADatabaseOfALaterReleaseOrOneItCanOnlyRead)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
    const QString readOnlyWarning = QStringLiteral("can only be read");
    const QString laterReleaseWarning = QStringLiteral("written by a newer release");
    {
        const VantrelDatabase created = VantrelDatabase::open(path, true);
        EXPECT_EQ(created.startUpWarnings, QStringList{});
    }
    EXPECT_EQ(VantrelDatabase::open(path, true).startUpWarnings, QStringList{});

    // Opened with SQLite's read-only flag: the same answer SQLite gives for a
    // file or folder it can't write (which a test running as root can't
    // make).
    {
        const auto readOnly = DatabaseConnection::open(path, DatabaseConnection::Mode::readOnly);
        VantrelDatabase::migrate(*readOnly);
        vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.Database");
        const QStringList warnings = VantrelDatabase::readStartUpWarnings(*readOnly);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.front().contains(readOnlyWarning)) << warnings.front().toStdString();
        EXPECT_TRUE(warnings.front().contains(path));
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_EQ(log.lines().front().type, QtWarningMsg);
    }
    if (geteuid() != 0) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        const QStringList warnings = VantrelDatabase::open(path, true).startUpWarnings;
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.front().contains(readOnlyWarning)) << warnings.front().toStdString();
    }

    // A migration this release doesn't know; the identifiers of the earlier
    // desktop release that later migrations replace are known.
    DatabaseConnection::open(path)->write([](Database& database) {
        for (const char* identifier : {"v54 from a later release", "v14 workflow remote server fields"})
            database.execute(QStringLiteral("INSERT INTO %1 VALUES (?)").arg(DatabaseMigrator::appliedMigrationsTable),
                             {QString::fromUtf8(identifier)});
    });
    vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.Database");
    const VantrelDatabase later = VantrelDatabase::open(path, false);
    ASSERT_EQ(later.startUpWarnings.size(), 1);
    EXPECT_TRUE(later.startUpWarnings.front().contains(laterReleaseWarning))
        << later.startUpWarnings.front().toStdString();
    EXPECT_TRUE(log.texts().join(u'\n').contains(QStringLiteral("v54 from a later release")));
}
