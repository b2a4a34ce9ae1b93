#pragma once

#include "persistence/DatabaseConnection.h"
#include "persistence/VantrelDatabase.h"

namespace vantrel::test {

// An in-memory application database with the ingest tables: the migrated
// schema, completed here with the tables' final shape while the migrations
// don't create them yet.
inline persistence::VantrelDatabase openIngestTestDatabase()
{
    persistence::VantrelDatabase opened = persistence::VantrelDatabase::openInMemory();
    opened.database->write([](persistence::Database& database) {
        if (database.tableExists(QStringLiteral("ingest_presets")))
            return;
        database.execute(QStringLiteral(
            "CREATE TABLE \"ingest_presets\" (\"id\" TEXT PRIMARY KEY NOT NULL, \"name\" TEXT NOT NULL DEFAULT '', "
            "\"sortOrder\" INTEGER NOT NULL DEFAULT 0, \"exportFolderBookmarkData\" BLOB, \"exportFolderPath\" TEXT, "
            "\"subdirectoryTemplate\" TEXT NOT NULL DEFAULT '', \"filenameTemplate\" TEXT NOT NULL DEFAULT "
            "'{FileName}', \"fileTypeFilterRaw\" TEXT NOT NULL DEFAULT 'all', \"lockFilterRaw\" TEXT NOT NULL "
            "DEFAULT 'all', \"collisionHandlingRaw\" TEXT NOT NULL DEFAULT 'Skip', \"finderTag\" INTEGER, "
            "\"iptcTemplateID\" TEXT, \"postActionModeRaw\" TEXT NOT NULL DEFAULT 'none', "
            "\"autoFormatWithoutConfirmation\" BOOLEAN NOT NULL DEFAULT 0, \"destinationOpenModeRaw\" TEXT, "
            "\"sessionVariableValuesData\" BLOB NOT NULL DEFAULT X'7B7D', \"isLastUsed\" BOOLEAN NOT NULL DEFAULT 0, "
            "\"ratingFilterData\" BLOB, \"ratingFilterModeRaw\" TEXT, \"sequenceStartString\" TEXT NOT NULL DEFAULT "
            "'1', \"incrementalIngest\" BOOLEAN NOT NULL DEFAULT 0, \"createdDate\" DATETIME NOT NULL, "
            "\"modifiedDate\" DATETIME NOT NULL)"));
        const char* const added[] = {
            "\"ingestSequenceStartString\" TEXT NOT NULL DEFAULT '1'",
            "\"sequenceScopeRaw\" TEXT NOT NULL DEFAULT 'perSource'",
            "\"destinationKindRaw\" TEXT",
            "\"applePhotosAlbumModeRaw\" TEXT",
            "\"applePhotosAlbumLocalIdentifier\" TEXT",
            "\"applePhotosAlbumTitle\" TEXT",
            "\"albumTemplate\" TEXT",
            "\"fastIngestEnabled\" BOOLEAN NOT NULL DEFAULT 0",
            "\"fastIngestMethodRaw\" TEXT",
            "\"fastIngestResolutionRaw\" TEXT",
            "\"metadataSnapshotID\" TEXT",
            "\"metadataSnapshotIngestModeRaw\" TEXT",
            "\"recursiveSourcePathsData\" BLOB NOT NULL DEFAULT X'5B5D'",
            "\"rawConversionEnabled\" BOOLEAN NOT NULL DEFAULT 0",
            "\"rawConversionResolutionRaw\" TEXT NOT NULL DEFAULT 'pixels4096'",
            "\"rawConversionFormatRaw\" TEXT NOT NULL DEFAULT 'jpeg'",
            "\"rawConversionQuality\" DOUBLE NOT NULL DEFAULT 0.9",
            "\"rawConversionColorSpaceRaw\" TEXT NOT NULL DEFAULT 'sRGB'",
            "\"dateTakenStartDate\" DATETIME",
            "\"dateTakenEndDate\" DATETIME",
            "\"dateTakenRelativeValue\" INTEGER",
            "\"dateTakenRelativeUnitRaw\" TEXT",
            "\"afterIngestWorkflowID\" TEXT",
        };
        for (const char* column : added)
            database.execute(QStringLiteral("ALTER TABLE \"ingest_presets\" ADD COLUMN ") + QLatin1String(column));
        database.execute(QStringLiteral("CREATE TABLE \"ingest_records\" (\"fingerprint\" TEXT PRIMARY KEY NOT NULL, "
                                        "\"fileName\" TEXT NOT NULL, \"ingestDate\" DATETIME NOT NULL)"));
    });
    return opened;
}

} // namespace vantrel::test
