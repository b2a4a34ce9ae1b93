#pragma once

// The persistence package's loggers. Each is created on first use, once, and
// shared for the life of the process; a component writes only through the
// logger of its own category.
//
// Under "com.brenvik.VantrelPersistence":
//   lcDatabase()                      "Database": VantrelDatabase (opening, the pre-migration
//                                     check, the legacy desktop backup, the migrations)
//   lcTemplatesStore()                "TemplatesStore"
//   lcPhotoStateStore()               "PhotoStateStore"
//   lcMetadataOverlayStore()          "MetadataOverlayStore"
//   lcApplePhotosMetadataCloudSync()  "ApplePhotosMetadataCloudSync"
//   lcPreferenceCloudSync()           "PreferenceCloudSync"
//   lcTemplatePresetStore()           "TemplatePresetStore"
//   lcCodeReplacementStore()          "CodeReplacementStore" (CodeReplacementRecordStore)
//   lcRecentCullFolderStore()         "RecentCullFolderStore"
//   lcBookmarkStore()                 "BookmarkStore"
//   lcNetworkLocationStore()          "NetworkLocationStore"
//   lcFTPServerStore()                "FTPServerStore"
//   lcKeybindingPresetStore()         "KeybindingPresetStore"
//   lcGeocodeCacheStore()             "GeocodeCacheStore"
//   lcWorkflowStore()                 "WorkflowStore"
//   lcFilterPresetStore()             "FilterPresetStore"
//   lcEXIFCameraPresetStore()         "EXIFCameraPresetStore"
//   lcIngestStore()                   "IngestStore"
//   lcSessionVariablePresetStore()    "SessionVariablePresetStore"
//   lcBinPresetStore()                "BinPresetStore"
//   lcCustomOrderStore()              "CustomOrderStore"
//   lcCloudSyncEngine()               "CloudSyncEngine" (CloudSyncEngineCoordinator)
//   lcSavedKeywords()                 "SavedKeywords" (SavedKeywordStore)
//   lcMac()                           "Mac": the store start-up
//   lcLegacyAppConfigMigrator()       "LegacyAppConfigMigrator"
//   lcLegacyUserDefaultsMigrator()    "LegacyUserDefaultsMigrator"
//   lcLegacySwiftDataMigrator()       "LegacySwiftDataMigrator"
//
// Under the application's "com.brenvik.Vantrel":
//   lcMetadataSnapshotCloudSync()     "MetadataSnapshotCloudSync"
//   lcPresetCloudSync()               "PresetCloudSync"
//   lcMetadataSnapshotStore()         "MetadataSnapshotStore"

#include "Kestrum/core/Logging.h"

namespace vantrel::persistence {

KESTRUM_DECLARE_LOGGING_CATEGORY(lcDatabase)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcTemplatesStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcPhotoStateStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcMetadataOverlayStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcApplePhotosMetadataCloudSync)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcPreferenceCloudSync)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcTemplatePresetStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcCodeReplacementStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcRecentCullFolderStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcBookmarkStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcNetworkLocationStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcFTPServerStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcKeybindingPresetStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcGeocodeCacheStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcWorkflowStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcFilterPresetStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcEXIFCameraPresetStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcIngestStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcSessionVariablePresetStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcBinPresetStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcCustomOrderStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcCloudSyncEngine)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcSavedKeywords)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcMac)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcLegacyAppConfigMigrator)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcLegacyUserDefaultsMigrator)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcLegacySwiftDataMigrator)

KESTRUM_DECLARE_LOGGING_CATEGORY(lcMetadataSnapshotCloudSync)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcPresetCloudSync)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcMetadataSnapshotStore)

} // namespace vantrel::persistence
