#include "persistence/records/MetadataSnapshotCloudSyncSettings.h"

#include "Kestrum/core/Preferences.h"

namespace vantrel::persistence::MetadataSnapshotCloudSyncSettings {

bool isEnabled(const kestrum::Preferences& preferences)
{
    return preferences.boolValue(enabledKey, true);
}

} // namespace vantrel::persistence::MetadataSnapshotCloudSyncSettings
