// Where the database file lives, and the removal of a database left by an
// unreleased build before the canonical schema is created.
#include "persistence/VantrelDatabase.h"

#include "persistence/DatabaseFileError.h"
#include "persistence/PersistenceLoggers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vantrel::persistence {

namespace {

// The file, then its "db-wal" and "db-shm" companions (the extension
// replaced: "Vantrel.db" -> "Vantrel.db-wal").
QStringList databaseFileAndCompanions(const QString& path)
{
    const QFileInfo info(path);
    const QString base = info.suffix().isEmpty() ? path : path.left(path.size() - info.suffix().size() - 1);
    return {path, base + QStringLiteral(".db-wal"), base + QStringLiteral(".db-shm")};
}

// Whether the file is positively a database of an unreleased build: its
// table of applied migrations reads and lacks the canonical first one. A
// file without that table is not identified and stays.
bool isUnreleasedDatabase(const QString& path)
{
    const auto connection = DatabaseConnection::open(path);
    return connection->read([](Database& database) {
        const std::optional<QStringList> applied = DatabaseMigrator::appliedIdentifiers(database);
        return applied && !applied->contains(VantrelDatabase::canonicalFirstMigration);
    });
}

} // namespace

QString VantrelDatabase::defaultFileURL(const std::optional<QString>& folderName, const QString& fallbackFolderName,
                                        const QString& fileName)
{
    // The user's data folder ($XDG_DATA_HOME, ~/.local/share) stands for
    // the user's Application Support folder.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        throw DatabaseFileError(DatabaseFileError::Kind::folderUnavailable, QStringLiteral("$XDG_DATA_HOME"));
    const QString folder = QDir(dataHome).filePath(folderName.value_or(fallbackFolderName));
    if (!QDir().mkpath(folder))
        throw DatabaseFileError(DatabaseFileError::Kind::folderUnavailable, folder);
    return QDir(folder).filePath(fileName);
}

void VantrelDatabase::removeUnreleasedIPadDatabaseIfNeeded(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    bool mustGo = false;
    try {
        mustGo = isUnreleasedDatabase(path);
    } catch (const kestrum::Error& error) {
        qCCritical(lcDatabase, "Kept unreadable database instead of removing it before canonical migration: %s",
                   qUtf8Printable(error.message()));
        throw;
    }
    if (!mustGo)
        return;
    for (const QString& file : databaseFileAndCompanions(path)) {
        QFile removable(file);
        if (removable.exists() && !removable.remove())
            throw DatabaseFileError(DatabaseFileError::Kind::removalFailed, file, removable.errorString());
    }
    qCInfo(lcDatabase, "Removed unreleased iPad database so canonical persistence schema can be created");
}

VantrelDatabase VantrelDatabase::openDefault(const std::optional<QString>& folderName,
                                             const QString& fallbackFolderName, bool inMemory,
                                             bool removesUnreleasedDatabase)
{
    if (inMemory)
        return openInMemory();
    const QString path = defaultFileURL(folderName, fallbackFolderName, QStringLiteral("Vantrel.db"));
    if (removesUnreleasedDatabase)
        removeUnreleasedIPadDatabaseIfNeeded(path);
    return open(path, true);
}

} // namespace vantrel::persistence
