#include "persistence/records/SyncedPresetKind.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;

TEST(SyncedPresetKind, StoredNamesAndTablesInCaseOrder)
{
    struct Case {
        SyncedPresetKind kind;
        const char* stored;
        const char* table;
    };
    const Case cases[] = {
        {SyncedPresetKind::iptcTemplate, "iptcTemplate", "iptc_templates"},
        {SyncedPresetKind::filterPreset, "filterPreset", "filter_presets"},
        {SyncedPresetKind::exifCameraPreset, "exifCameraPreset", "exif_camera_presets"},
        {SyncedPresetKind::pathTemplatePreset, "pathTemplatePreset", "template_patterns"},
        {SyncedPresetKind::keybindingPreset, "keybindingPreset", "keybinding_presets"},
        {SyncedPresetKind::codeReplacement, "codeReplacement", "code_replacement_files"},
        {SyncedPresetKind::savedKeyword, "savedKeyword", "saved_keywords"},
    };
    std::vector<SyncedPresetKind> inOrder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        inOrder.push_back(c.kind);
        EXPECT_EQ(kestrum::toString(c.kind), QString::fromUtf8(c.stored));
        EXPECT_EQ(kestrum::enumFromString<SyncedPresetKind>(QString::fromUtf8(c.stored)), c.kind);
        EXPECT_EQ(syncedPresetFeatureTable(c.kind), QString::fromUtf8(c.table));
    }
    EXPECT_EQ(allSyncedPresetKinds(), inOrder);
    // Stored names are exact.
    EXPECT_EQ(kestrum::enumFromString<SyncedPresetKind>(QStringLiteral("IPTCTemplate")), std::nullopt);
    EXPECT_EQ(kestrum::enumFromString<SyncedPresetKind>(QStringLiteral("iptc_templates")), std::nullopt);
}
