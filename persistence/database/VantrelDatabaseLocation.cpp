// Where the database file lives, and the setting aside of a database left by
// an unreleased build before the canonical schema is created.
#include "persistence/database/VantrelDatabase.h"

#include "persistence/base/DatabaseFileError.h"
#include "persistence/base/PersistenceLoggers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>
#include <vector>

namespace vantrel::persistence {

namespace {

// SQLite's companions of a database file: its write-ahead log, the log's
// shared-memory index and its rollback journal.
const QStringList& sqliteCompanionSuffixes()
{
    static const QStringList suffixes{QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
    return suffixes;
}

// Whether the file is positively a database of an unreleased build: its
// table of applied migrations reads and lacks the canonical first one. A
// file without that table is not identified and stays. When it is one, the
// write-ahead log (if any) is emptied into the file first, so the file on
// its own holds every committed change when it is moved.
bool isUnreleasedDatabase(const QString& path)
{
    const auto connection = DatabaseConnection::open(path);
    const bool unreleased = connection->read([](Database& database) {
        const std::optional<QStringList> applied = DatabaseMigrator::appliedIdentifiers(database);
        return applied && !applied->contains(VantrelDatabase::canonicalFirstMigration);
    });
    if (!unreleased)
        return false;
    const bool busy = connection->access([](Database& database) {
        // busy, log frames, checkpointed frames; a database outside WAL mode
        // answers 0, -1, -1.
        const std::optional<qint64> answer = database.fetchInteger(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        return answer.value_or(0) != 0;
    });
    if (busy)
        throw DatabaseFileError(DatabaseFileError::Kind::setAsideFailed, path,
                                QStringLiteral("Another connection is using the database."));
    return true;
}

// "<folder>/Vantrel.unreleased-20250102T030405Z.db" for "<folder>/Vantrel.db",
// numbered ("…Z-2.db") when that name or one of its companions is taken.
QString setAsidePath(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString base = path.left(path.size() - suffix.size()) + QStringLiteral(".unreleased-") +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    for (int number = 1;; ++number) {
        const QString candidate = (number == 1 ? base : base + u'-' + QString::number(number)) + suffix;
        bool taken = QFileInfo::exists(candidate);
        for (const QString& companion : sqliteCompanionSuffixes())
            taken = taken || QFileInfo::exists(candidate + companion);
        if (!taken)
            return candidate;
    }
}

// Moves the file, then each companion that exists, to `destination` (the
// companions keep SQLite's names beside it, so the moved file opens with
// them). A move that fails puts the ones already moved back and throws.
void moveDatabaseFiles(const QString& path, const QString& destination)
{
    std::vector<std::pair<QString, QString>> moves{{path, destination}};
    for (const QString& companion : sqliteCompanionSuffixes()) {
        if (QFileInfo::exists(path + companion))
            moves.emplace_back(path + companion, destination + companion);
    }
    std::vector<std::pair<QString, QString>> done;
    for (const auto& [from, to] : moves) {
        QFile file(from);
        if (file.rename(to)) {
            done.emplace_back(from, to);
            continue;
        }
        const QString reason = file.errorString();
        for (auto undo = done.rbegin(); undo != done.rend(); ++undo) {
            if (!QFile::rename(undo->second, undo->first))
                qCCritical(lcDatabase, "Could not move %s back to %s", qUtf8Printable(undo->second),
                           qUtf8Printable(undo->first));
        }
        throw DatabaseFileError(DatabaseFileError::Kind::setAsideFailed, from, reason);
    }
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

std::optional<QString> VantrelDatabase::setAsideUnreleasedIPadDatabaseIfNeeded(const QString& path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QString destination;
    try {
        if (!isUnreleasedDatabase(path))
            return std::nullopt;
        destination = setAsidePath(path);
        moveDatabaseFiles(path, destination);
    } catch (const kestrum::Error& error) {
        qCCritical(lcDatabase, "Kept database in place instead of setting it aside before canonical migration: %s",
                   qUtf8Printable(error.message()));
        throw;
    }
    qCWarning(lcDatabase, "Set unreleased iPad database aside as %s so canonical persistence schema can be created",
              qUtf8Printable(destination));
    return destination;
}

QString VantrelDatabase::setAsideWarning(const QString& path, const QString& setAsidePath)
{
    return QStringLiteral("The database \u201c%1\u201d was not made by this release of Vantrel. It was set aside as "
                          "\u201c%2\u201d and a new database was created.")
        .arg(path, setAsidePath);
}

VantrelDatabase VantrelDatabase::openDefault(const std::optional<QString>& folderName,
                                             const QString& fallbackFolderName, bool inMemory,
                                             bool removesUnreleasedDatabase)
{
    if (inMemory)
        return openInMemory();
    const QString path = defaultFileURL(folderName, fallbackFolderName, QStringLiteral("Vantrel.db"));
    std::optional<QString> setAside;
    if (removesUnreleasedDatabase)
        setAside = setAsideUnreleasedIPadDatabaseIfNeeded(path);
    VantrelDatabase opened = open(path, true);
    if (setAside)
        opened.startUpWarnings.prepend(setAsideWarning(path, *setAside));
    return opened;
}

} // namespace vantrel::persistence
