#include "persistence/base/DatabaseError.h"
#include "persistence/base/DatabaseFileError.h"
#include "persistence/database/VantrelDatabase.h"
#include "persistence/records/MetadataSnapshotCloudSyncSettings.h"
#include "persistence/records/SavedKeywordRecord.h"

#include "Kestrum/core/Preferences.h"

#include "PersistenceLogCapture.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

// The names of the entries in `folder`, sorted.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name);
}

QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QStringList savedKeywordNames(const QString& path)
{
    const auto connection = DatabaseConnection::open(path, DatabaseConnection::Mode::readOnly);
    return connection->read([](Database& database) {
        QStringList names;
        for (const DatabaseRow& row :
             database.fetchAll(QStringLiteral("SELECT name FROM saved_keywords ORDER BY name")))
            names << row.text(QStringLiteral("name"));
        return names;
    });
}

// A canonical database at the default location that holds a saved keyword,
// closed again; returns its path.
QString writeDefaultDatabaseWithKeyword(const QString& keyword)
{
    const VantrelDatabase opened = VantrelDatabase::openDefault(std::nullopt, QStringLiteral("Vantrel"), false, true);
    opened.database->write([&](Database& database) {
        database.execute(QStringLiteral("INSERT INTO saved_keywords (id, name) VALUES (?, ?)"),
                         {SavedKeywordRecord::fromKeyword(keyword).id, keyword});
    });
    return opened.database->path();
}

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

TEST(VantrelDatabaseLocation, SetsAsideOnlyAPositivelyIdentifiedUnreleasedDatabaseAndRemovesNothing)
{
    struct Case {
        const char* name;
        std::optional<QStringList> identifiers;
        bool setAside;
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
    const QStringList names{QStringLiteral("Vantrel.db"), QStringLiteral("Vantrel.db-shm"),
                            QStringLiteral("Vantrel.db-wal")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vantrel::test::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
        writeMigrationsDatabase(path, c.identifiers);
        folder.write(QStringLiteral("Vantrel.db-wal"), "");
        folder.write(QStringLiteral("Vantrel.db-shm"), "");
        vantrel::test::PersistenceLogCapture log(databaseCategory);
        const std::optional<QString> setAside = VantrelDatabase::setAsideUnreleasedIPadDatabaseIfNeeded(path);
        ASSERT_EQ(setAside.has_value(), c.setAside);
        if (!c.setAside) {
            EXPECT_EQ(folderEntries(folder.path()), names);
            EXPECT_EQ(log.texts(), QStringList{});
            continue;
        }
        // The file and its companions moved together, under SQLite's names.
        const QString moved = QFileInfo(*setAside).fileName();
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^Vantrel\\.unreleased-\\d{8}T\\d{6}Z\\.db$")).match(moved).hasMatch())
            << moved.toStdString();
        EXPECT_EQ(QFileInfo(*setAside).absolutePath(), QFileInfo(path).absolutePath());
        EXPECT_EQ(folderEntries(folder.path()),
                  (QStringList{moved, moved + QStringLiteral("-shm"), moved + QStringLiteral("-wal")}));
        const auto copy = DatabaseConnection::open(*setAside, DatabaseConnection::Mode::readOnly);
        copy->read([&](Database& database) {
            EXPECT_TRUE(database.tableExists(QStringLiteral("user_data")));
            EXPECT_EQ(DatabaseMigrator::appliedIdentifiers(database), c.identifiers);
        });
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_EQ(log.lines().front().type, QtWarningMsg);
        EXPECT_EQ(log.texts().front(), QStringLiteral("Set unreleased iPad database aside as ") + *setAside +
                                           QStringLiteral(" so canonical persistence schema can be created"));
    }
}

TEST(VantrelDatabaseLocation, AnUnreleasedDatabaseInWALModeIsSetAsideWhole)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
    // Another connection keeps the log, which holds every row: none has
    // reached the file yet.
    const auto other = DatabaseConnection::open(path);
    other->access([](Database& database) {
        EXPECT_EQ(database.fetchText(QStringLiteral("PRAGMA journal_mode = WAL")), QStringLiteral("wal"));
        database.fetchAll(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    });
    other->write([](Database& database) {
        database.execute(QStringLiteral("CREATE TABLE user_data (x)"));
        database.execute(QStringLiteral("INSERT INTO user_data VALUES ('kept')"));
        database.execute(QStringLiteral("CREATE TABLE %1 (identifier TEXT NOT NULL PRIMARY KEY)")
                             .arg(DatabaseMigrator::appliedMigrationsTable));
    });
    ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);

    // While that connection reads, the log can't be emptied: the file stays.
    other->read([&](Database& database) {
        database.fetchAll(QStringLiteral("SELECT * FROM user_data"));
        EXPECT_THROW(VantrelDatabase::setAsideUnreleasedIPadDatabaseIfNeeded(path), DatabaseFileError);
    });
    EXPECT_TRUE(QFileInfo::exists(path));

    const std::optional<QString> setAside = VantrelDatabase::setAsideUnreleasedIPadDatabaseIfNeeded(path);
    ASSERT_TRUE(setAside);
    EXPECT_FALSE(QFileInfo::exists(path));
    // The moved file on its own holds the rows.
    const QString alone = folder.filePath(QStringLiteral("alone.db"));
    ASSERT_TRUE(QFile::copy(*setAside, alone));
    DatabaseConnection::open(alone, DatabaseConnection::Mode::readOnly)->read([](Database& database) {
        EXPECT_EQ(database.fetchText(QStringLiteral("SELECT x FROM user_data")), QStringLiteral("kept"));
    });
}

TEST(VantrelDatabaseLocation, ASecondSetAsideInTheSameSecondTakesTheNextNumber)
{
    vantrel::test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
    writeMigrationsDatabase(path, QStringList{});
    const std::optional<QString> first = VantrelDatabase::setAsideUnreleasedIPadDatabaseIfNeeded(path);
    writeMigrationsDatabase(path, QStringList{QStringLiteral("v1 ipad")});
    const std::optional<QString> second = VantrelDatabase::setAsideUnreleasedIPadDatabaseIfNeeded(path);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(QFileInfo::exists(*first));
    EXPECT_TRUE(QFileInfo::exists(*second));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(VantrelDatabaseLocation, TheCheckLeavesMissingAndUnreadableFilesInPlace)
{
    vantrel::test::TempFolder folder;
    vantrel::test::PersistenceLogCapture log(databaseCategory);
    EXPECT_EQ(VantrelDatabase::setAsideUnreleasedIPadDatabaseIfNeeded(folder.filePath(QStringLiteral("Vantrel.db"))),
              std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Vantrel.db"))));
    EXPECT_TRUE(log.texts().isEmpty());

    const QString notADatabase = folder.write(QStringLiteral("Other.db"), QByteArray(4096, 'x'));
    EXPECT_THROW(VantrelDatabase::setAsideUnreleasedIPadDatabaseIfNeeded(notADatabase), DatabaseError);
    EXPECT_TRUE(QFileInfo::exists(notADatabase));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines().front().type, QtCriticalMsg);
}

TEST(VantrelDatabaseLocation, AFailedMovePutsBackWhatMovedAndIsThrown)
{
    vantrel::test::TempFolder folder;
    // The moved name of the file still fits the 255 bytes of a file name;
    // those of its companions don't, so their move fails after the file's.
    const QString name = QString(226 - 3, u'x') + QStringLiteral(".db");
    const QString path = folder.filePath(name);
    writeMigrationsDatabase(path, QStringList{});
    folder.write(name + QStringLiteral("-wal"), "");
    const QByteArray digest = fileDigest(path);
    vantrel::test::PersistenceLogCapture log(databaseCategory);
    EXPECT_THROW(VantrelDatabase::setAsideUnreleasedIPadDatabaseIfNeeded(path), DatabaseFileError);
    EXPECT_EQ(folderEntries(folder.path()), (QStringList{name, name + QStringLiteral("-wal")}));
    EXPECT_EQ(fileDigest(path), digest);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines().front().type, QtCriticalMsg);
}

TEST(VantrelDatabaseLocation, OpenDefaultChecksThenOpensOrStaysInMemory)
{
    ScopedDataHome home;
    const VantrelDatabase inMemory = VantrelDatabase::openDefault(std::nullopt, QStringLiteral("Vantrel"), true, true);
    EXPECT_TRUE(inMemory.database->path().isEmpty());
    EXPECT_TRUE(inMemory.startUpWarnings.isEmpty());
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
    // The unreleased database lies beside the new one, and the start-up says
    // where.
    const QStringList entries = folderEntries(home.path() + QStringLiteral("/Vantrel"));
    ASSERT_EQ(entries.size(), 2) << entries.join(u',').toStdString();
    EXPECT_EQ(entries.at(0), QStringLiteral("Vantrel.db"));
    const QString setAside = home.path() + QStringLiteral("/Vantrel/") + entries.at(1);
    EXPECT_EQ(opened.startUpWarnings, QStringList{VantrelDatabase::setAsideWarning(path, setAside)});
    EXPECT_TRUE(opened.startUpWarnings.front().contains(setAside));
    DatabaseConnection::open(setAside, DatabaseConnection::Mode::readOnly)->read([](Database& database) {
        EXPECT_TRUE(database.tableExists(QStringLiteral("user_data")));
    });
}

// Damaged bookkeeping of a database that holds the user's data: every start
// keeps that data, in place or in a copy set aside.
TEST(VantrelDatabaseLocation, AStartKeepsTheDataOfADatabaseMissingItsFirstMigrationRow)
{
    ScopedDataHome home;
    const QString path = writeDefaultDatabaseWithKeyword(QStringLiteral("harbour"));
    DatabaseConnection::open(path)->write([](Database& database) {
        database.execute(
            QStringLiteral("DELETE FROM %1 WHERE identifier = ?").arg(DatabaseMigrator::appliedMigrationsTable),
            {VantrelDatabase::canonicalFirstMigration});
    });

    const VantrelDatabase opened = VantrelDatabase::openDefault(std::nullopt, QStringLiteral("Vantrel"), false, true);
    const QStringList entries = folderEntries(QFileInfo(path).absolutePath());
    ASSERT_EQ(entries.size(), 2) << entries.join(u',').toStdString();
    EXPECT_EQ(entries.at(0), QStringLiteral("Vantrel.db"));
    const QString setAside = QFileInfo(path).absoluteDir().filePath(entries.at(1));
    EXPECT_EQ(savedKeywordNames(setAside), QStringList{QStringLiteral("harbour")});
    const auto copy = DatabaseConnection::open(setAside, DatabaseConnection::Mode::readOnly);
    EXPECT_EQ(copy->read([](Database& database) { return DatabaseMigrator::appliedIdentifiers(database); }),
              VantrelDatabase::migrator().identifiers().mid(1));
    EXPECT_EQ(opened.startUpWarnings, QStringList{VantrelDatabase::setAsideWarning(path, setAside)});
}

TEST(VantrelDatabaseLocation, TwoStartsOnADatabaseWithoutItsMigrationsTableLoseNothing)
{
    ScopedDataHome home;
    const QString path = writeDefaultDatabaseWithKeyword(QStringLiteral("harbour"));
    DatabaseConnection::open(path)->write([](Database& database) {
        database.execute(QStringLiteral("DROP TABLE %1").arg(DatabaseMigrator::appliedMigrationsTable));
    });
    const QByteArray digest = fileDigest(path);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        // The first migration finds its tables there: the start fails, and
        // leaves the file exactly as it was.
        EXPECT_THROW(VantrelDatabase::openDefault(std::nullopt, QStringLiteral("Vantrel"), false, true), DatabaseError);
        EXPECT_EQ(fileDigest(path), digest);
        EXPECT_EQ(folderEntries(QFileInfo(path).absolutePath()), QStringList{QStringLiteral("Vantrel.db")});
    }
    EXPECT_EQ(savedKeywordNames(path), QStringList{QStringLiteral("harbour")});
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
