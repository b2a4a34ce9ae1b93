#pragma once

#include "Kestrum/model/MediaSourceContainerID.h"
#include "persistence/records/FTPServerRecord.h"

#include <QString>

#include <vector>

namespace vantrel {

// One folder of a saved remote server's tree in the sidebar. The container
// id's raw value is the folder's remote path; depth 0 is the server's root
// folder. A plain value; the sidebar replaces whole subtrees when it reloads.
struct FTPSourceNode {
    QString id;
    kestrum::MediaSourceContainerID containerID;
    QString displayName;
    int depth = 0;
    persistence::FTPServerRecord server;
    std::vector<FTPSourceNode> children;

    friend bool operator==(const FTPSourceNode&, const FTPSourceNode&) = default;
};

} // namespace vantrel
