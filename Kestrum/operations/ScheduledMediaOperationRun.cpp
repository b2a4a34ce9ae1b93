#include "Kestrum/operations/ScheduledMediaOperationRun.h"

#include "Kestrum/endpoint/ConnectionReportingMediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"

#include <QSet>

namespace kestrum {

std::vector<std::shared_ptr<ConnectionReportingMediaEndpoint>>
ScheduledMediaOperationRun::connectionReportingEndpoints() const
{
    std::vector<std::shared_ptr<ConnectionReportingMediaEndpoint>> endpoints;
    QSet<QString> seen;
    for (const auto& node : graph.nodes()) {
        for (const auto& endpoint : node.involvedEndpoints()) {
            auto reporting = adoptedInterface<ConnectionReportingMediaEndpoint>(endpoint);
            if (!reporting)
                continue;
            const auto id = endpoint->id().rawValue;
            if (seen.contains(id))
                continue;
            seen.insert(id);
            endpoints.push_back(std::move(reporting));
        }
    }
    return endpoints;
}

} // namespace kestrum
