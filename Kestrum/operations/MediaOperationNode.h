#pragma once

#include "Kestrum/operations/EndpointUse.h"
#include "Kestrum/operations/MediaOperation.h"
#include "Kestrum/operations/MediaOperationConcurrencyClaim.h"
#include "Kestrum/operations/MediaOperationCullableMutationClaim.h"
#include "Kestrum/operations/MediaOperationResourceClaim.h"

#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum {

class MediaEndpoint;

// The scheduler's wrapper of one operation: its identity in the graph, the
// scopes and named limits it takes part in, the item it changes and how
// often it may be retried. Identified by `id`; never compared.
class MediaOperationNode {
public:
    // `id` defaults to the operation's. The item claim is derived from the
    // steps; a Trash or delete step on a folder source adds the claim
    // "filesystem.deletion.<endpoint id>" limited to 1 unless a claim with
    // that key is given. A negative retry count is stored as 0.
    MediaOperationNode(std::optional<QUuid> id, MediaOperation operation,
                       std::vector<MediaOperationResourceClaim> resourceClaims = {},
                       std::vector<MediaOperationConcurrencyClaim> concurrencyClaims = {},
                       std::int64_t maximumRetryCount = 0);

    const QUuid& id() const { return id_; }
    const MediaOperation& operation() const { return operation_; }
    const std::vector<MediaOperationResourceClaim>& resourceClaims() const { return resourceClaims_; }
    const std::vector<MediaOperationConcurrencyClaim>& concurrencyClaims() const { return concurrencyClaims_; }
    const std::optional<MediaOperationCullableMutationClaim>& cullableMutationClaim() const
    {
        return cullableMutationClaim_;
    }
    std::int64_t maximumRetryCount() const { return maximumRetryCount_; }

    // The source endpoint, then each create step's destination, in step
    // order, repeats kept.
    std::vector<std::shared_ptr<MediaEndpoint>> involvedEndpoints() const;
    // One use per endpoint id, first wins: the source (destructive when a
    // resource claim is), then each create step's destination.
    std::vector<EndpointUse> endpointUses() const;

private:
    QUuid id_;
    MediaOperation operation_;
    std::vector<MediaOperationResourceClaim> resourceClaims_;
    std::vector<MediaOperationConcurrencyClaim> concurrencyClaims_;
    std::optional<MediaOperationCullableMutationClaim> cullableMutationClaim_;
    std::int64_t maximumRetryCount_;
};

} // namespace kestrum
