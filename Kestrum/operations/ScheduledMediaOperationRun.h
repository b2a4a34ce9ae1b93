#pragma once

#include "Kestrum/activity/MediaActivityAction.h"
#include "Kestrum/activity/MediaActivityGroupKind.h"
#include "Kestrum/operations/MediaOperationGraph.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace kestrum {

class ConnectionReportingMediaEndpoint;

// A titled, validated graph of operations submitted as one run. Only
// `ingest` runs wait out a destination's storage shortage; `activityAction`,
// when present, is the action recorded for every operation of the run.
struct ScheduledMediaOperationRun {
    QUuid id;
    QString title;
    std::optional<MediaActivityGroupKind> activityGroupKind;
    std::optional<MediaActivityAction> activityAction;
    MediaOperationGraph graph;

    // The endpoints of the run's nodes that report their connection state,
    // one per endpoint id, in order of first appearance.
    std::vector<std::shared_ptr<ConnectionReportingMediaEndpoint>> connectionReportingEndpoints() const;
};

} // namespace kestrum
