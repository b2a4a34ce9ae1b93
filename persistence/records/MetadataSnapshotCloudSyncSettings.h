#pragma once

#include <QString>

namespace kestrum {
class Preferences;
}

namespace vantrel::persistence {

// The constants of manifest synchronisation.
namespace MetadataSnapshotCloudSyncSettings {

// The preference that switches it on or off; the settings page binds to it.
inline const QString enabledKey = QStringLiteral("cloudSync.metadataSnapshots.enabled");
// The cloud container whose private database the sync uses.
inline const QString containerIdentifier = QStringLiteral("iCloud.com.brenvik.Vantrel");

// On when the preference was never written; otherwise its Boolean.
bool isEnabled(const kestrum::Preferences& preferences);

} // namespace MetadataSnapshotCloudSyncSettings

} // namespace vantrel::persistence
