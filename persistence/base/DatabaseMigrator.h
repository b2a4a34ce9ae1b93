#pragma once

#include "persistence/base/Database.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vantrel::persistence {

class DatabaseConnection;

// Named schema migrations, applied once each in registration order and
// recorded by identifier in the table `appliedMigrationsTable` (one column,
// `identifier`). A migration may take over identifiers that an earlier build
// applied under other names (`replaces`): its body receives those of them
// the table holds, and the runner removes their rows when it records the
// migration (or, when the migration is already recorded, as soon as it
// finds them).
class DatabaseMigrator {
public:
    using Body = std::function<void(Database&)>;
    using ReplacingBody = std::function<void(Database&, const QStringList& foundReplacedIdentifiers)>;

    static inline const QString appliedMigrationsTable = QStringLiteral("vantrel_migrations");

    // Identifiers are plain texts compared exactly; registering one twice is
    // a programming error (it throws std::logic_error).
    void registerMigration(const QString& identifier, Body body);
    void registerMigration(const QString& identifier, const QStringList& replaces, ReplacingBody body);

    QStringList identifiers() const;

    // Applies every registered migration not yet recorded, in order. Each
    // runs with foreign keys off, in one transaction that also records it
    // (creating the table of applied migrations in the first one when it is
    // missing) and checks foreign-key integrity of the whole database: a
    // violation the migration introduced fails it, while violations already
    // present before the run are logged once and tolerated. An error rolls
    // that migration back and stops the run (earlier ones stay); a run that
    // fails in its first migration leaves the file unchanged. A database
    // with nothing to apply is not written.
    void migrate(DatabaseConnection& connection) const;

    // The recorded identifiers, or nothing when the table doesn't exist.
    static std::optional<QStringList> appliedIdentifiers(Database& database);

    // The recorded identifiers this migrator neither registers nor replaces,
    // in table order: migrations of a later release.
    QStringList unknownIdentifiers(Database& database) const;

private:
    struct Migration {
        QString identifier;
        QStringList replaces;
        ReplacingBody body;
    };
    void migrate(Database& database) const;
    // `knownViolations` holds the foreign-key violations present before the
    // migration; on success it holds those present after it.
    void apply(Database& database, const Migration& migration, const QStringList& foundReplaced, bool createsTable,
               QSet<QString>& knownViolations) const;

    std::vector<Migration> migrations_;
};

} // namespace vantrel::persistence
