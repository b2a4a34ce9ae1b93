#pragma once

#include "persistence/base/DatabaseConnection.h"
#include "persistence/base/DatabaseMigrator.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vantrel::persistence {

// The opened application database: one serialized connection over the file
// (or an in-memory database) with every migration applied. Copies share the
// connection; it closes when the last copy goes away. Every read and write
// of the persistence package goes through `database`.
struct VantrelDatabase {
    std::shared_ptr<DatabaseConnection> database;
    // What the user should know about the database once it is open (set
    // aside, read-only, written by a later release), one sentence each; the
    // start-up shows them where it reports a failed opening.
    QStringList startUpWarnings;

    // The first migration of the canonical schema.
    static inline const QString canonicalFirstMigration =
        QStringLiteral("v1 bookmarks network_locations keybinding_presets");

    // Opens (creating when missing) the database file at `path` and applies
    // the migrations. With `backUpLegacyDesktopDatabase`, a database of the
    // earlier desktop release is first copied beside it
    // (backUpLegacyDesktopDatabaseIfNeeded). Throws the error of opening,
    // of the backup or of a migration. The opened database carries
    // readStartUpWarnings().
    static VantrelDatabase open(const QString& path, bool backUpLegacyDesktopDatabase);
    static VantrelDatabase openInMemory();

    // The warnings about a migrated connection: SQLite opened it read-only,
    // or its table of applied migrations records migrations this release
    // doesn't know (a later release wrote it). Logs each.
    static QStringList readStartUpWarnings(DatabaseConnection& connection);

    // The named migrations, in their fixed order.
    static const DatabaseMigrator& migrator();
    static void migrate(DatabaseConnection& connection);

    // When the file is a database of the earlier desktop release (its
    // applied migrations hold one of that release's identifiers but not
    // "v30 reconcile legacy desktop beta migrations"), copies it to
    // "<path without extension>.legacy-desktop-backup.db" unless that file
    // exists. A failed copy removes the partial file and throws.
    static void backUpLegacyDesktopDatabaseIfNeeded(const QString& path);
    static QString legacyDesktopBackupPath(const QString& path);

    // The database file's location: the user's data folder
    // ($XDG_DATA_HOME, created when missing), then `folderName` (or
    // `fallbackFolderName` when it is absent; an empty name is a name), then
    // `fileName`. Creates the folders; opens nothing. Throws
    // DatabaseLocationError when a folder can't be found or created.
    static QString defaultFileURL(const std::optional<QString>& folderName, const QString& fallbackFolderName,
                                  const QString& fileName);

    // Sets a database left by an unreleased build aside before the
    // canonical schema is created: only a file whose table of applied
    // migrations reads and lacks canonicalFirstMigration is moved, with its
    // write-ahead log emptied into it first, to
    // "<name>.unreleased-<UTC date and time>.<extension>" beside it (numbered
    // when taken), its "-wal", "-shm" and "-journal" companions moved along
    // under SQLite's names; returns where it went. Nothing is removed. A
    // missing file is left alone; a file that can't be opened or read, or
    // whose log can't be emptied, is kept and the error thrown; a failed move
    // puts back what moved and throws DatabaseFileError.
    static std::optional<QString> setAsideUnreleasedIPadDatabaseIfNeeded(const QString& path);
    // The start-up warning that the database at `path` was set aside.
    static QString setAsideWarning(const QString& path, const QString& setAsidePath);

    // The in-memory database, or the database at the default location
    // ("Vantrel.db" in the named folder) after the set-aside check when
    // `removesUnreleasedDatabase`, opened with the legacy backup; a database
    // set aside adds setAsideWarning() first to the startUpWarnings.
    static VantrelDatabase openDefault(const std::optional<QString>& folderName, const QString& fallbackFolderName,
                                       bool inMemory, bool removesUnreleasedDatabase);

    // Data steps of migrations.
    // Rewrites the field keys of every IPTC template to current keys;
    // returns the number of templates changed.
    static qint64 normalizeIPTCTemplateFieldKeys(Database& database);
    // Copies every persisted photo state into the overlays as the state of a
    // system Photos library item; the states stay.
    static void copyPersistedPhotoStatesToOverlays(Database& database);
    // Turns every rename pattern into a file-name pattern (dropping the
    // file-name patterns it duplicates, names and templates compared without
    // surrounding spaces) and drops the ingest patterns.
    static void mergeRenameTemplatePatterns(Database& database);
    // Gives every saved copy of a built-in path template preset (same kind,
    // name and template, compared exactly) the built-in's fixed id: the
    // oldest copy takes it unless one already has it, the others go.
    static void assignStableDefaultPathTemplatePresetIDs(Database& database);
};

} // namespace vantrel::persistence
