#include "persistence/DatabaseMigrator.h"

#include "persistence/DatabaseConnection.h"
#include "persistence/DatabaseError.h"

#include <sqlite3.h>

#include <QSet>

#include <stdexcept>

namespace vantrel::persistence {

void DatabaseMigrator::registerMigration(const QString& identifier, Body body)
{
    registerMigration(identifier, {},
                      [body = std::move(body)](Database& database, const QStringList&) { body(database); });
}

void DatabaseMigrator::registerMigration(const QString& identifier, const QStringList& replaces, ReplacingBody body)
{
    for (const Migration& migration : migrations_) {
        if (migration.identifier == identifier)
            throw std::logic_error("migration registered twice: " + identifier.toStdString());
    }
    migrations_.push_back({identifier, replaces, std::move(body)});
}

QStringList DatabaseMigrator::identifiers() const
{
    QStringList list;
    for (const Migration& migration : migrations_)
        list << migration.identifier;
    return list;
}

std::optional<QStringList> DatabaseMigrator::appliedIdentifiers(Database& database)
{
    if (!database.tableExists(appliedMigrationsTable))
        return std::nullopt;
    QStringList identifiers;
    for (const DatabaseRow& row :
         database.fetchAll(QStringLiteral("SELECT identifier FROM %1").arg(quotedIdentifier(appliedMigrationsTable))))
        identifiers << row.text(QStringLiteral("identifier"));
    return identifiers;
}

void DatabaseMigrator::migrate(DatabaseConnection& connection) const
{
    connection.access([this](Database& database) { migrate(database); });
}

void DatabaseMigrator::migrate(Database& database) const
{
    const QString table = quotedIdentifier(appliedMigrationsTable);
    database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (identifier TEXT NOT NULL PRIMARY KEY)").arg(table));
    const QStringList recorded = appliedIdentifiers(database).value_or(QStringList());
    QSet<QString> applied(recorded.begin(), recorded.end());

    for (const Migration& migration : migrations_) {
        QStringList foundReplaced;
        for (const QString& replaced : migration.replaces) {
            if (applied.contains(replaced))
                foundReplaced << replaced;
        }
        if (applied.contains(migration.identifier)) {
            for (const QString& replaced : foundReplaced) {
                database.execute(QStringLiteral("DELETE FROM %1 WHERE identifier = ?").arg(table), {replaced});
                applied.remove(replaced);
            }
            continue;
        }
        apply(database, migration, foundReplaced);
        applied.insert(migration.identifier);
        for (const QString& replaced : foundReplaced)
            applied.remove(replaced);
    }
}

void DatabaseMigrator::apply(Database& database, const Migration& migration, const QStringList& foundReplaced) const
{
    const QString table = quotedIdentifier(appliedMigrationsTable);
    database.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    try {
        database.execute(QStringLiteral("BEGIN IMMEDIATE"));
        migration.body(database, foundReplaced);
        for (const QString& replaced : foundReplaced)
            database.execute(QStringLiteral("DELETE FROM %1 WHERE identifier = ?").arg(table), {replaced});
        database.execute(QStringLiteral("INSERT INTO %1 (identifier) VALUES (?)").arg(table), {migration.identifier});
        if (const auto violation = database.fetchOne(QStringLiteral("PRAGMA foreign_key_check"))) {
            throw DatabaseError(
                SQLITE_CONSTRAINT_FOREIGNKEY,
                QStringLiteral("FOREIGN KEY constraint violation in table %1")
                    .arg(DatabaseRow::textOf(violation->valueAt(0), QStringLiteral("table")).value_or(QString())),
                QStringLiteral("PRAGMA foreign_key_check"));
        }
        database.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        if (!sqlite3_get_autocommit(database.handle()))
            sqlite3_exec(database.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        database.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        throw;
    }
    database.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
}

} // namespace vantrel::persistence
