#include "Kestrum/operations/MediaOperationNode.h"

#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/operations/MediaOperationStepReading.h"

#include <algorithm>

namespace kestrum {

MediaOperationNode::MediaOperationNode(std::optional<QUuid> id, MediaOperation operation,
                                       std::vector<MediaOperationResourceClaim> resourceClaims,
                                       std::vector<MediaOperationConcurrencyClaim> concurrencyClaims,
                                       std::int64_t maximumRetryCount)
    : id_(id.value_or(operation.id())), operation_(std::move(operation)), resourceClaims_(std::move(resourceClaims)),
      concurrencyClaims_(std::move(concurrencyClaims)), maximumRetryCount_(std::max<std::int64_t>(maximumRetryCount, 0))
{
    const auto& steps = operation_.steps();
    const auto& source = operation_.subject().sourceEndpoint();
    if (source && source->kind() == MediaEndpointKind::filesystem &&
        std::any_of(steps.begin(), steps.end(), [](const auto& step) { return removesSubjectItem(step); })) {
        const auto key = QStringLiteral("filesystem.deletion.") + source->id().rawValue;
        const bool given = std::any_of(concurrencyClaims_.begin(), concurrencyClaims_.end(),
                                       [&](const auto& claim) { return claim.key == key; });
        if (!given)
            concurrencyClaims_.emplace_back(key, 1);
    }
    if (std::any_of(steps.begin(), steps.end(), [](const auto& step) { return mutatesSubjectItem(step); }))
        cullableMutationClaim_ = MediaOperationCullableMutationClaim{operation_.subject().cullable().ref};
}

std::vector<std::shared_ptr<MediaEndpoint>> MediaOperationNode::involvedEndpoints() const
{
    std::vector<std::shared_ptr<MediaEndpoint>> endpoints;
    endpoints.push_back(operation_.subject().sourceEndpoint());
    for (const auto& step : operation_.steps()) {
        if (auto destination = createStepDestinationEndpoint(step))
            endpoints.push_back(std::move(destination));
    }
    return endpoints;
}

std::vector<EndpointUse> MediaOperationNode::endpointUses() const
{
    std::vector<EndpointUse> uses;
    const auto add = [&uses](const MediaEndpoint& endpoint, bool destructive) {
        const auto id = endpoint.id();
        if (std::none_of(uses.begin(), uses.end(), [&](const EndpointUse& use) { return use.id == id; }))
            uses.push_back(EndpointUse{id, endpoint.kind(), destructive});
    };
    if (const auto& source = operation_.subject().sourceEndpoint()) {
        const bool destructive = std::any_of(resourceClaims_.begin(), resourceClaims_.end(), [](const auto& claim) {
            return claim.access == MediaOperationSourceAccess::moveOrDestructive;
        });
        add(*source, destructive);
    }
    for (const auto& step : operation_.steps()) {
        if (const auto destination = createStepDestinationEndpoint(step))
            add(*destination, false);
    }
    return uses;
}

} // namespace kestrum
