#pragma once

#include "persistence/base/Database.h"

namespace vantrel::persistence {

// The migration bodies that build ingest_presets and ingest_records and add
// the presets' later columns (always unconditionally). Each runs inside its
// migration's transaction and throws DatabaseError.
namespace IngestTableMigrations {

// "v4 ingest_presets ingest_records"
void createIngestTables(Database& database);
// "v6 ingest card sequence"
void addCardSequence(Database& database);
// "v12 ingest sequence scope"
void addSequenceScope(Database& database);
// "v31 current ingest preset options": eleven columns.
void addCurrentPresetOptions(Database& database);
// "v44 separate ingest RAW conversion": five columns.
void addRawConversion(Database& database);
// "v45 ingest date taken range"
void addDateTakenRange(Database& database);
// "v51 relative ingest date taken range"
void addRelativeDateTakenRange(Database& database);
// "v53 after-ingest workflow"
void addAfterIngestWorkflow(Database& database);

} // namespace IngestTableMigrations

} // namespace vantrel::persistence
