#include "Kestrum/session/MediaSession.h"

#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/endpoint/MutationAttributingMediaEndpoint.h"
#include "Kestrum/operations/EndpointOperationStepContext.h"
#include "Kestrum/operations/MediaOperationNode.h"
#include "Kestrum/operations/MediaOperationResult.h"
#include "Kestrum/operations/MediaOperationStep.h"

#include <QSet>

namespace kestrum {

namespace {

OwnedMutationEffect ownedEffectOf(const MediaOperation& operation)
{
    if (operation.steps().empty())
        return OwnedMutationEffect::structural;
    const auto& context = operation.steps().front().context();
    switch (context.caseOf()) {
    case MediaOperationStepContext::Case::updateMetadata:
        return OwnedMutationEffect::xmp;
    case MediaOperationStepContext::Case::updateEXIF:
        return OwnedMutationEffect::exif;
    case MediaOperationStepContext::Case::endpointOperation: {
        const auto kind = context.as<EndpointOperationStepContext>()->operation().kind();
        if (kind == MediaEndpointOperation::Kind::setFinderLabel ||
            kind == MediaEndpointOperation::Kind::setUserImmutable)
            return OwnedMutationEffect::filesystemAttributes;
        return OwnedMutationEffect::structural;
    }
    default:
        return OwnedMutationEffect::structural;
    }
}

} // namespace

OwnedMutationsByID MediaSession::registerOwnedMutations(const std::vector<MediaOperationNode>& nodes)
{
    if (!endpointAdopts<MutationAttributingMediaEndpoint>(*endpoint_))
        return {};
    OwnedMutationsByID registrations;
    for (const auto& node : nodes) {
        const auto& operation = node.operation();
        registrations.insert_or_assign(
            MediaEndpointMutationID{operation.id()},
            OwnedMutation{operation.subject().cullable().ref, ownedEffectOf(operation), false});
    }
    kestrum::registerOwnedMutations(ownedMutations_, ownedMutationOrder_, registrations);
    return registrations;
}

void MediaSession::confirmOwnedMutations(const OwnedMutationsByID& registrations,
                                         const std::vector<MediaOperationResult>& operationResults)
{
    // An operation is confirmed when it succeeded and an endpoint result
    // lists its own item as succeeded.
    QSet<QUuid> confirmed;
    for (const auto& result : operationResults) {
        if (result.status().kind() != MediaOperationStatus::Kind::success)
            continue;
        for (const auto& endpointResult : result.endpointResults()) {
            const auto& refs = endpointResult.succeeded;
            if (std::find(refs.begin(), refs.end(), result.subject()) != refs.end())
                confirmed.insert(result.operationID());
        }
    }
    for (const auto& [id, mutation] : registrations) {
        const auto held = ownedMutations_.find(id);
        if (confirmed.contains(id.rawValue) && held != ownedMutations_.end())
            held->second.isSucceeded = true;
        else
            forgetOwnedMutation(id);
    }
}

void MediaSession::forgetOwnedMutation(const MediaEndpointMutationID& mutationID)
{
    kestrum::forgetOwnedMutation(ownedMutations_, ownedMutationOrder_, mutationID);
}

} // namespace kestrum
