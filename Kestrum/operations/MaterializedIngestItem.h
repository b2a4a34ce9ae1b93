#pragma once

#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace kestrum {

// An ingest source item made available locally: its primary file, the files
// of its assets (absent when not all are local files), and the action that
// releases temporary files (a blocking call; absent when nothing was made).
struct MaterializedIngestItem {
    QUrl localBaseURL;
    std::optional<std::vector<QUrl>> localAssetURLs;
    std::function<void()> cleanup;
};

} // namespace kestrum
