#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointContainerRef.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/state/MediaSourceRuntimeContext.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace vantrel::persistence {
class MetadataOverlayStore;
}

namespace vantrel {

// What a workflow run reaches of the application while it reads from and
// changes the source of the tab it started from. The asynchronous
// callbacks take a completion, called on the GUI thread when their work has
// finished (also when they did nothing); runs may call them from any thread.
struct WorkflowRuntimeContext {
    using Completion = std::function<void()>;

    // The metadata-overlay store, none when there is none.
    std::function<std::shared_ptr<persistence::MetadataOverlayStore>()> metadataOverlayStore;
    // Containers of the file system that a run may have changed.
    std::function<void(const std::vector<kestrum::MediaEndpointContainerRef>& containers)>
        filesystemContainersMayHaveChanged;
    // The run changed items of the source.
    std::function<void(const MediaSourceRuntimeContext& source, Completion done)> sourceSessionDidChange;
    // The run is about to move these items out of the source.
    std::function<void(const MediaSourceRuntimeContext& source, const std::vector<kestrum::SessionCullable>& items,
                       Completion done)>
        sourceCullablesWillMove;
    // The run moved `moved` of `items`; `failures` holds a reason text per
    // item that was not moved.
    std::function<void(const MediaSourceRuntimeContext& source, const std::vector<kestrum::SessionCullable>& items,
                       const std::unordered_set<kestrum::CullableRef>& moved,
                       const QHash<kestrum::CullableRef, QString>& failures, Completion done)>
        sourceCullableMoveDidFinish;
};

} // namespace vantrel
