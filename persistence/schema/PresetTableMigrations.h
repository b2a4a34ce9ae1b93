#pragma once

#include "persistence/base/Database.h"

namespace vantrel::persistence {

// The migration bodies that build the preset tables. Each runs inside its
// migration's transaction and throws DatabaseError. code_replacement_files
// is built by the sync migration that installs its triggers, and the
// triggers and outbox seeding of the synchronised tables are in
// SyncMigrations.
namespace PresetTableMigrations {

// Part of "v1 bookmarks network_locations keybinding_presets".
void createKeybindingPresets(Database& database);
// The shape shared by filter_presets ("v2 workflow_configs filter_presets")
// and exif_camera_presets ("v24 exif camera presets"): id, name, the named
// data column (default the bytes "{}"), createdDate, modifiedDate.
void createNamedDataPresets(Database& database, const QString& table, const QString& dataColumn);
// "v3 iptc_templates"
void createIPTCTemplates(Database& database);
// "v8 template patterns"
void createTemplatePatterns(Database& database);
// "v13 session variable presets"
void createSessionVariablePresets(Database& database);
// "v43 key behavior for boolean culling values": three toggle modes, always
// added; existing layouts get 'toggleOnOff'.
void addBooleanCullingToggleModes(Database& database);
// "v50 bin presets"
void createBinPresets(Database& database);
// The table of "v52 saved keywords".
void createSavedKeywords(Database& database);

} // namespace PresetTableMigrations

} // namespace vantrel::persistence
