#include "persistence/schema/SyncMigrations.h"

namespace vantrel::persistence::SyncMigrations {

void createPresetCloudSync(Database&, const QStringList&) {}
void createApplePhotosMetadataCloudSync(Database&, const QStringList&) {}
void createPreferenceCloudSync(Database&, const QStringList&) {}
void createKeybindingPresetCloudSync(Database&, const QStringList&) {}
void createCodeReplacementCloudSync(Database&, const QStringList&) {}
void addEXIFCameraPresetCloudSync(Database&) {}
void createMetadataSnapshots(Database&, const QStringList&) {}
void scopeVellosetMembership(Database&, const QStringList&) {}
void createUnifiedCloudSyncState(Database&) {}
void addSavedKeywordCloudSync(Database&) {}

} // namespace vantrel::persistence::SyncMigrations
