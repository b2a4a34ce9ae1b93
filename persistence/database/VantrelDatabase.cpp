#include "persistence/database/VantrelDatabase.h"

#include "persistence/base/DatabaseError.h"
#include "persistence/base/PersistenceLoggers.h"

#include <QFile>
#include <QFileInfo>

namespace vantrel::persistence {

namespace {

const QStringList& legacyDesktopBetaMigrations()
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

bool needsLegacyDesktopBackup(const QString& path)
{
    const auto connection = DatabaseConnection::open(path, DatabaseConnection::Mode::readOnly);
    return connection->read([](Database& database) {
        const std::optional<QStringList> applied = DatabaseMigrator::appliedIdentifiers(database);
        if (!applied || applied->contains(QStringLiteral("v30 reconcile legacy desktop beta migrations")))
            return false;
        for (const QString& identifier : legacyDesktopBetaMigrations()) {
            if (applied->contains(identifier))
                return true;
        }
        return false;
    });
}

} // namespace

QString VantrelDatabase::legacyDesktopBackupPath(const QString& path)
{
    const QFileInfo info(path);
    const QString base = info.suffix().isEmpty() ? path : path.left(path.size() - info.suffix().size() - 1);
    return base + QStringLiteral(".legacy-desktop-backup.db");
}

void VantrelDatabase::backUpLegacyDesktopDatabaseIfNeeded(const QString& path)
{
    if (!QFileInfo::exists(path) || !needsLegacyDesktopBackup(path))
        return;
    const QString backupPath = legacyDesktopBackupPath(path);
    if (QFileInfo::exists(backupPath))
        return;
    try {
        const auto source = DatabaseConnection::open(path, DatabaseConnection::Mode::readOnly);
        source->backUp(backupPath);
    } catch (...) {
        QFile::remove(backupPath);
        throw;
    }
    qCInfo(lcDatabase, "Backed up legacy desktop database to %s", qUtf8Printable(backupPath));
}

VantrelDatabase VantrelDatabase::open(const QString& path, bool backUpLegacyDesktopDatabase)
{
    if (backUpLegacyDesktopDatabase)
        backUpLegacyDesktopDatabaseIfNeeded(path);
    VantrelDatabase opened{DatabaseConnection::open(path), {}};
    migrate(*opened.database);
    qCInfo(lcDatabase, "Opened Vantrel database at %s", qUtf8Printable(path));
    opened.startUpWarnings = readStartUpWarnings(*opened.database);
    return opened;
}

VantrelDatabase VantrelDatabase::openInMemory()
{
    VantrelDatabase opened{DatabaseConnection::openInMemory(), {}};
    migrate(*opened.database);
    qCInfo(lcDatabase, "Opened in-memory Vantrel database");
    return opened;
}

QStringList VantrelDatabase::readStartUpWarnings(DatabaseConnection& connection)
{
    const QString path = connection.path();
    QStringList warnings;
    if (connection.isReadOnly()) {
        qCWarning(lcDatabase, "The database at %s opened read-only; changes will fail", qUtf8Printable(path));
        warnings << QStringLiteral("The database \u201c%1\u201d can only be read: changes will not be saved. Check "
                                   "that the file and its folder can be written.")
                        .arg(path);
    }
    const QStringList unknown =
        connection.read([](Database& database) { return migrator().unknownIdentifiers(database); });
    if (!unknown.isEmpty()) {
        qCWarning(lcDatabase, "The database at %s records %lld migration(s) of a later release, first \"%s\"",
                  qUtf8Printable(path), static_cast<long long>(unknown.size()), qUtf8Printable(unknown.front()));
        warnings << QStringLiteral("The database \u201c%1\u201d was written by a newer release of Vantrel. This "
                                   "release may not read or keep everything it holds.")
                        .arg(path);
    }
    return warnings;
}

void VantrelDatabase::migrate(DatabaseConnection& connection)
{
    migrator().migrate(connection);
}

} // namespace vantrel::persistence
