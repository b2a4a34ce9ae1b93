#pragma once

#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/operations/IngestSourceSchedulingPolicy.h"
#include "Kestrum/operations/MediaOperationSourceScope.h"
#include "Kestrum/xmp/XMPPayload.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace kestrum {

struct Cullable;
struct IngestPlan;
struct ScheduledMediaOperationRun;
class IngestSourceMaterializer;
class MediaEndpoint;

// Turns an ingest plan and the chosen items of its sources into one run:
// one operation with a single create step per item, one node per operation,
// no dependencies. Keeps no state.
class IngestOperationBuilder {
public:
    IngestOperationBuilder() = delete;

    // Items keep their order. An item without a source index, or with a
    // negative one, belongs to source 0; missing details, snapshot payloads
    // and policies are simply absent. With `sourceScope`, every node reads
    // from that scope. Throws the graph's validation error.
    static ScheduledMediaOperationRun makeRun(const QUuid& runID, const QString& title, const IngestPlan& plan,
                                              const std::shared_ptr<MediaEndpoint>& sourceEndpoint,
                                              const std::vector<Cullable>& items,
                                              const QHash<CullableRef, qint64>& sourceIndexByRef,
                                              const QHash<qint64, IngestSourceSchedulingPolicy>& policiesBySourceIndex,
                                              const std::shared_ptr<MediaEndpoint>& destinationEndpoint,
                                              const std::shared_ptr<IngestSourceMaterializer>& materializer,
                                              const std::optional<MediaOperationSourceScope>& sourceScope,
                                              const QHash<CullableRef, CullableDetails>& detailsByRef,
                                              const QHash<CullableRef, XMPPayload>& snapshotPayloadsByRef,
                                              std::int64_t maximumRetryCount);
};

} // namespace kestrum
