#pragma once

#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/workflow/WorkflowOutputRole.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace kestrum {

// One set of local files a workflow item was made available as: the base URL
// (folder plus base name), the files, a suffix for the rendered base name,
// the selection the delivery passes on, and the output's role.
struct MaterializedWorkflowOutput {
    QUrl localBaseURL;
    std::optional<std::vector<QUrl>> localAssetURLs;
    std::optional<QString> preferredBaseNameSuffix;
    MediaAssetSelection assetSelection = MediaAssetSelection::all();
    WorkflowOutputRole role = WorkflowOutputRole::standard;
};

} // namespace kestrum
