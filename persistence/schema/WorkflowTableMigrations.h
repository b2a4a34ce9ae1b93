#pragma once

#include "persistence/base/Database.h"

namespace vantrel::persistence {

// The migration bodies that build workflow_configs and workflow_groups and
// add their later columns. Each runs inside its migration's transaction and
// throws DatabaseError. The conversions of the earlier desktop release's
// workflows live in persistence/legacy/.
namespace WorkflowTableMigrations {

// Part of "v2 workflow_configs filter_presets".
void createWorkflowConfigs(Database& database);
// "v7 workflow right panel groups": the groups table, the two columns, and
// every existing workflow shown in the right panel.
void addRightPanelGroups(Database& database);
// "v9 workflow file type filter"
void addFileTypeFilter(Database& database);
// "v23 process image workflow presets"
void addProcessedImagePlan(Database& database);
// "v25 workflow exif camera presets"
void addEXIFCameraPresetIDs(Database& database);
// "v29 workflow Apple Photos destinations"
void addApplePhotosAlbumColumns(Database& database);
// "v31b workflow run confirmation setting" (when missing)
void addRunConfirmationSetting(Database& database);
// "v33 workflow output options"
void addOutputOptions(Database& database);
// "v36 workflow network location destinations"
void addNetworkLocationDestination(Database& database);
// "v39 workflow dual outputs"
void addDualOutputs(Database& database);
// "v49 graph-backed workflows" (when missing)
void addWorkflowGraph(Database& database);

} // namespace WorkflowTableMigrations

} // namespace vantrel::persistence
