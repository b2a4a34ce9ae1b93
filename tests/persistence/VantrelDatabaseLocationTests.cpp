#include "persistence/DatabaseError.h"
#include "persistence/DatabaseFileError.h"
#include "persistence/MetadataSnapshotCloudSyncSettings.h"
#include "persistence/VantrelDatabase.h"

#include "Kestrum/core/Preferences.h"

#include "PersistenceLogCapture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vantrel::persistence;

namespace {

// Points $XDG_DATA_HOME at a folder of the test's own.
class ScopedDataHome {
public:
    ScopedDataHome() : previous_(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", folder_.path().toUtf8()); }
    ~ScopedDataHome()
    {
        if (previous_.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", previous_);
    }
    QString path() const { return folder_.path(); }

private:
    vantrel::test::TempFolder folder_;
    QByteArray previous_;
};

void writeMigrationsDatabase(const QString& path, const std::optional<QStringList>& identifiers)
{
    auto connection = DatabaseConnection::open(path);
    connection->write([&](Database& database) {
        database.execute(QStringLiteral("CREATE TABLE user_data (x)"));
        if (!identifiers)
            return;
        database.execute(QStringLiteral("CREATE TABLE %1 (identifier TEXT NOT NULL PRIMARY KEY)")
                             .arg(DatabaseMigrator::appliedMigrationsTable));
        for (const QString& identifier : *identifiers)
            database.execute(QStringLiteral("INSERT INTO %1 VALUES (?)").arg(DatabaseMigrator::appliedMigrationsTable),
                             {identifier});
    });
}

const char* const databaseCategory = "com.brenvik.VantrelPersistence.Database";

} // namespace

TEST(VantrelDatabaseLocation, TheFileLiesInTheNamedFolderOfTheDataHome)
{
    ScopedDataHome home;
    EXPECT_EQ(VantrelDatabase::defaultFileURL(std::nullopt, QStringLiteral("Vantrel"), QStringLiteral("Vantrel.db")),
              home.path() + QStringLiteral("/Vantrel/Vantrel.db"));
    EXPECT_TRUE(QFileInfo(home.path() + QStringLiteral("/Vantrel")).isDir());
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/Vantrel/Vantrel.db")));
    EXPECT_EQ(
        VantrelDatabase::defaultFileURL(QStringLiteral("Named"), QStringLiteral("Vantrel"), QStringLiteral("x.db")),
        home.path() + QStringLiteral("/Named/x.db"));
    // An empty name is a name: the file lands in the data home itself.
    EXPECT_EQ(QFileInfo(VantrelDatabase::defaultFileURL(QString(), QStringLiteral("Vantrel"), QStringLiteral("x.db")))
                  .absolutePath(),
              QFileInfo(home.path()).absoluteFilePath());

    vantrel::test::TempFolder blocker;
    const QString file = blocker.write(QStringLiteral("plain-file"), "x");
    qputenv("XDG_DATA_HOME", file.toUtf8());
    EXPECT_THROW(VantrelDatabase::defaultFileURL(std::nullopt, QStringLiteral("Vantrel"), QStringLiteral("Vantrel.db")),
                 DatabaseFileError);
}

TEST(VantrelDatabaseLocation, RemovesOnlyAPositivelyIdentifiedUnreleasedDatabase)
{
    struct Case {
        const char* name;
        std::optional<QStringList> identifiers;
        bool removed;
    };
    const Case cases[] = {
        {"canonical database",
         QStringList{QStringLiteral("v1 bookmarks network_locations keybinding_presets"), QStringLiteral("v2 other")},
         false},
        {"other identifiers only", QStringList{QStringLiteral("v1 bookmarks"), QStringLiteral("v2 ipad schema")}, true},
        {"empty migrations table", QStringList{}, true},
        {"canonical name with other spacing",
         QStringList{QStringLiteral("v1 bookmarks network_locations  keybinding_presets")}, true},
        // Nothing identifies a database without the table: it is kept.
        {"no migrations table", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vantrel::test::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
        writeMigrationsDatabase(path, c.identifiers);
        folder.write(QStringLiteral("Vantrel.db-wal"), "");
        folder.write(QStringLiteral("Vantrel.db-shm"), "");
        vantrel::test::PersistenceLogCapture log(databaseCategory);
        VantrelDatabase::removeUnreleasedIPadDatabaseIfNeeded(path);
        for (const QString& name :
             {QStringLiteral("Vantrel.db"), QStringLiteral("Vantrel.db-wal"), QStringLiteral("Vantrel.db-shm")})
            EXPECT_EQ(QFileInfo::exists(folder.filePath(name)), !c.removed) << name.toStdString();
        EXPECT_EQ(log.texts(),
                  c.removed ? QStringList{QStringLiteral(
                                  "Removed unreleased iPad database so canonical persistence schema can be created")}
                            : QStringList{});
    }
}

TEST(VantrelDatabaseLocation, TheCheckLeavesMissingAndUnreadableFilesInPlace)
{
    vantrel::test::TempFolder folder;
    vantrel::test::PersistenceLogCapture log(databaseCategory);
    VantrelDatabase::removeUnreleasedIPadDatabaseIfNeeded(folder.filePath(QStringLiteral("Vantrel.db")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Vantrel.db"))));
    EXPECT_TRUE(log.texts().isEmpty());

    const QString notADatabase = folder.write(QStringLiteral("Other.db"), QByteArray(4096, 'x'));
    EXPECT_THROW(VantrelDatabase::removeUnreleasedIPadDatabaseIfNeeded(notADatabase), DatabaseError);
    EXPECT_TRUE(QFileInfo::exists(notADatabase));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines().front().type, QtCriticalMsg);
}

TEST(VantrelDatabaseLocation, AFailedRemovalStopsTheCheckAndIsThrown)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
    writeMigrationsDatabase(path, QStringList{});
    // A folder where the shared-memory index would be can't be removed as a
    // file; the files before it in the list are gone by then.
    folder.write(QStringLiteral("Vantrel.db-wal"), "");
    QDir(folder.path()).mkpath(QStringLiteral("Vantrel.db-shm/inside"));
    vantrel::test::PersistenceLogCapture log(databaseCategory);
    EXPECT_THROW(VantrelDatabase::removeUnreleasedIPadDatabaseIfNeeded(path), DatabaseFileError);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Vantrel.db-wal"))));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Vantrel.db-shm/inside"))));
    EXPECT_TRUE(log.texts().isEmpty());
}

TEST(VantrelDatabaseLocation, OpenDefaultChecksThenOpensOrStaysInMemory)
{
    ScopedDataHome home;
    const VantrelDatabase inMemory = VantrelDatabase::openDefault(std::nullopt, QStringLiteral("Vantrel"), true, true);
    EXPECT_TRUE(inMemory.database->path().isEmpty());
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    const QString path = home.path() + QStringLiteral("/Vantrel/Vantrel.db");
    QDir().mkpath(home.path() + QStringLiteral("/Vantrel"));
    writeMigrationsDatabase(path, QStringList{QStringLiteral("v1 ipad")});
    const VantrelDatabase opened = VantrelDatabase::openDefault(std::nullopt, QStringLiteral("Vantrel"), false, true);
    EXPECT_EQ(opened.database->path(), path);
    opened.database->read([](Database& database) {
        EXPECT_FALSE(database.tableExists(QStringLiteral("user_data")));
        EXPECT_EQ(DatabaseMigrator::appliedIdentifiers(database), VantrelDatabase::migrator().identifiers());
    });
}

TEST(PersistenceLoggers, ManifestSyncIsOnUntilSwitchedOff)
{
    vantrel::test::TempFolder folder;
    kestrum::Preferences preferences(folder.filePath(QStringLiteral("preferences.json")));
    EXPECT_TRUE(MetadataSnapshotCloudSyncSettings::isEnabled(preferences));
    preferences.setValue(QStringLiteral("cloudSync.metadataSnapshots.enabled"), false);
    EXPECT_FALSE(MetadataSnapshotCloudSyncSettings::isEnabled(preferences));
    preferences.setValue(QStringLiteral("cloudSync.metadataSnapshots.enabled"), true);
    EXPECT_TRUE(MetadataSnapshotCloudSyncSettings::isEnabled(preferences));
}
