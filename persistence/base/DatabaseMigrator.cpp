#include "persistence/base/DatabaseMigrator.h"

#include "persistence/base/DatabaseConnection.h"
#include "persistence/base/DatabaseError.h"
#include "persistence/base/PersistenceLoggers.h"

#include <sqlite3.h>

#include <QSet>

#include <stdexcept>

namespace vantrel::persistence {

namespace {

struct MigratorForeignKeyViolation {
    QString table;
    QString parent;
    QString key; // identifies the violation: table, row, parent and constraint
};

std::vector<MigratorForeignKeyViolation> migratorForeignKeyViolations(Database& database)
{
    std::vector<MigratorForeignKeyViolation> violations;
    for (const DatabaseRow& row : database.fetchAll(QStringLiteral("PRAGMA foreign_key_check"))) {
        const auto text = [&row](int index) {
            return DatabaseRow::textOf(row.valueAt(index), QStringLiteral("foreign_key_check")).value_or(QString());
        };
        const QString table = text(0);
        const QString parent = text(2);
        const auto rowID = row.valueAt(1).storage();
        const QString rowText =
            std::holds_alternative<qint64>(rowID) ? QString::number(std::get<qint64>(rowID)) : QStringLiteral("-");
        const auto constraint = row.valueAt(3).storage();
        const QString constraintText = std::holds_alternative<qint64>(constraint)
                                           ? QString::number(std::get<qint64>(constraint))
                                           : QStringLiteral("-");
        violations.push_back({table, parent, QStringList{table, rowText, parent, constraintText}.join(u'\x1f')});
    }
    return violations;
}

} // namespace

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

QStringList DatabaseMigrator::unknownIdentifiers(Database& database) const
{
    QSet<QString> known;
    for (const Migration& migration : migrations_) {
        known.insert(migration.identifier);
        for (const QString& replaced : migration.replaces)
            known.insert(replaced);
    }
    QStringList unknown;
    for (const QString& identifier : appliedIdentifiers(database).value_or(QStringList())) {
        if (!known.contains(identifier))
            unknown << identifier;
    }
    return unknown;
}

void DatabaseMigrator::migrate(DatabaseConnection& connection) const
{
    connection.access([this](Database& database) { migrate(database); });
}

void DatabaseMigrator::migrate(Database& database) const
{
    const QString table = quotedIdentifier(appliedMigrationsTable);
    // A missing table is created by the first migration's transaction, so a
    // run that fails at once leaves the file as it found it.
    const std::optional<QStringList> found = appliedIdentifiers(database);
    bool createsTable = !found;
    const QStringList recorded = found.value_or(QStringList());
    QSet<QString> applied(recorded.begin(), recorded.end());
    // Read before the first migration that runs: violations a database
    // already had are not the migrations' to answer for.
    std::optional<QSet<QString>> knownViolations;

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
        if (!knownViolations) {
            knownViolations.emplace();
            const auto violations = migratorForeignKeyViolations(database);
            for (const MigratorForeignKeyViolation& violation : violations)
                knownViolations->insert(violation.key);
            if (!violations.empty())
                qCWarning(lcDatabase,
                          "The database holds %lld foreign key violation(s) from before migrating, first in table %s "
                          "(referencing %s); migrations go on",
                          static_cast<long long>(violations.size()), qUtf8Printable(violations.front().table),
                          qUtf8Printable(violations.front().parent));
        }
        apply(database, migration, foundReplaced, createsTable, *knownViolations);
        createsTable = false;
        applied.insert(migration.identifier);
        for (const QString& replaced : foundReplaced)
            applied.remove(replaced);
    }
}

void DatabaseMigrator::apply(Database& database, const Migration& migration, const QStringList& foundReplaced,
                             bool createsTable, QSet<QString>& knownViolations) const
{
    const QString table = quotedIdentifier(appliedMigrationsTable);
    database.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    try {
        database.execute(QStringLiteral("BEGIN IMMEDIATE"));
        if (createsTable)
            database.execute(QStringLiteral("CREATE TABLE %1 (identifier TEXT NOT NULL PRIMARY KEY)").arg(table));
        migration.body(database, foundReplaced);
        for (const QString& replaced : foundReplaced)
            database.execute(QStringLiteral("DELETE FROM %1 WHERE identifier = ?").arg(table), {replaced});
        database.execute(QStringLiteral("INSERT INTO %1 (identifier) VALUES (?)").arg(table), {migration.identifier});
        QSet<QString> violationsAfter;
        for (const MigratorForeignKeyViolation& violation : migratorForeignKeyViolations(database)) {
            if (!knownViolations.contains(violation.key))
                throw DatabaseError(SQLITE_CONSTRAINT_FOREIGNKEY,
                                    QStringLiteral("FOREIGN KEY constraint violation in table %1").arg(violation.table),
                                    QStringLiteral("PRAGMA foreign_key_check"));
            violationsAfter.insert(violation.key);
        }
        database.execute(QStringLiteral("COMMIT"));
        knownViolations = std::move(violationsAfter);
    } catch (...) {
        if (!sqlite3_get_autocommit(database.handle()))
            sqlite3_exec(database.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        database.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        throw;
    }
    database.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
}

} // namespace vantrel::persistence
