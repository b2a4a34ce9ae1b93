#include "persistence/records/SyncedPresetKind.h"

namespace vantrel::persistence {

std::vector<SyncedPresetKind> allSyncedPresetKinds()
{
    std::vector<SyncedPresetKind> kinds;
    for (const auto& entry : kestrum::enumCases<SyncedPresetKind>())
        kinds.push_back(entry.value);
    return kinds;
}

QString syncedPresetFeatureTable(SyncedPresetKind kind)
{
    switch (kind) {
    case SyncedPresetKind::iptcTemplate:
        return QStringLiteral("iptc_templates");
    case SyncedPresetKind::filterPreset:
        return QStringLiteral("filter_presets");
    case SyncedPresetKind::exifCameraPreset:
        return QStringLiteral("exif_camera_presets");
    case SyncedPresetKind::pathTemplatePreset:
        return QStringLiteral("template_patterns");
    case SyncedPresetKind::keybindingPreset:
        return QStringLiteral("keybinding_presets");
    case SyncedPresetKind::codeReplacement:
        return QStringLiteral("code_replacement_files");
    case SyncedPresetKind::savedKeyword:
        return QStringLiteral("saved_keywords");
    }
    return {};
}

} // namespace vantrel::persistence
