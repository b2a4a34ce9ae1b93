#pragma once

// The preset tables as a fully migrated database has them. Tables or
// columns the migrations in this tree do not build yet are created here,
// so the preset tests run against the complete shape; where the
// migrations already build them, this changes nothing.

#include "persistence/base/Database.h"
#include "persistence/database/VantrelDatabase.h"

namespace vantrel::test {

inline void ensurePresetTables(persistence::Database& database)
{
    const QStringList statements = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS template_patterns (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT "
                       "NULL DEFAULT '', kindRaw TEXT NOT NULL, template TEXT NOT NULL DEFAULT '', createdDate "
                       "DATETIME NOT NULL, modifiedDate DATETIME NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS session_variable_presets (id TEXT PRIMARY KEY NOT NULL, name TEXT "
                       "NOT NULL DEFAULT '', valuesData BLOB NOT NULL DEFAULT X'7B7D', createdDate DATETIME NOT "
                       "NULL, modifiedDate DATETIME NOT NULL, lastUsedDate DATETIME)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS code_replacement_files (id TEXT PRIMARY KEY NOT NULL, name TEXT "
                       "NOT NULL, tsvContent TEXT NOT NULL, isEnabled BOOLEAN NOT NULL DEFAULT 1, sortOrder INTEGER "
                       "NOT NULL DEFAULT 0, createdDate DATETIME NOT NULL, modifiedDate DATETIME NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS exif_camera_presets (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT "
                       "NULL DEFAULT '', valuesData BLOB NOT NULL DEFAULT X'7B7D', createdDate DATETIME NOT NULL, "
                       "modifiedDate DATETIME NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS bin_presets (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL "
                       "DEFAULT '', configurationData BLOB NOT NULL DEFAULT X'7B7D', isActive BOOLEAN NOT NULL "
                       "DEFAULT 0, createdDate DATETIME NOT NULL, modifiedDate DATETIME NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS saved_keywords (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL)"),
    };
    for (const QString& statement : statements)
        database.execute(statement);
    const QStringList keybindingColumns = database.columnNames(QStringLiteral("keybinding_presets"));
    for (const char* column : {"flagToggleModeRaw", "favoriteToggleModeRaw", "rejectToggleModeRaw"})
        if (!keybindingColumns.contains(QLatin1String(column)))
            database.execute(QStringLiteral("ALTER TABLE keybinding_presets ADD COLUMN %1 TEXT NOT NULL DEFAULT "
                                            "'toggleOnOff'")
                                 .arg(QLatin1String(column)));
}

// An in-memory application database with every preset table.
inline persistence::VantrelDatabase openPresetDatabase()
{
    persistence::VantrelDatabase opened = persistence::VantrelDatabase::openInMemory();
    opened.database->write([](persistence::Database& database) { ensurePresetTables(database); });
    return opened;
}

} // namespace vantrel::test
