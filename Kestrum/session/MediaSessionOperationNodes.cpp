#include "Kestrum/session/MediaSession.h"

#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/operations/EndpointOperationStepContext.h"
#include "Kestrum/operations/MediaOperation.h"
#include "Kestrum/operations/MediaOperationStep.h"
#include "Kestrum/operations/MediaOperationSubject.h"
#include "Kestrum/operations/UpdateEXIFStepContext.h"
#include "Kestrum/operations/UpdateMetadataStepContext.h"

#include <QUuid>

namespace kestrum {

namespace {

// The items a command may name: the loaded ones, and with `includeRemoved`
// those taken out optimistically. A ref in both resolves to the loaded item.
std::unordered_map<CullableRef, const Cullable*>
commandableCullables(const std::vector<SessionCullable>& loaded,
                     const std::unordered_map<CullableRef, SessionCullable>& removed, bool includeRemoved)
{
    std::unordered_map<CullableRef, const Cullable*> known;
    known.reserve(loaded.size() + (includeRemoved ? removed.size() : 0));
    for (const auto& item : loaded)
        known.try_emplace(item.cullable.ref, &item.cullable);
    if (includeRemoved) {
        for (const auto& [ref, item] : removed)
            known.try_emplace(ref, &item.cullable);
    }
    return known;
}

} // namespace

MediaSession::OperationNodes
MediaSession::buildOperationNodes(const std::vector<CullableRef>& inputRefs, bool includesOptimisticallyRemoved,
                                  const std::shared_ptr<MediaEndpoint>& source,
                                  const std::function<MediaOperationStepContext(std::size_t)>& stepFor) const
{
    const auto known =
        commandableCullables(loadedCullables_, optimisticallyRemovedSnapshots_, includesOptimisticallyRemoved);
    const auto& nodeSource = source ? source : endpoint_;
    OperationNodes built;
    for (std::size_t i = 0; i < inputRefs.size(); ++i) {
        const auto item = known.find(inputRefs[i]);
        if (item == known.end()) {
            built.failures.push_back(
                MediaEndpointOperationFailure{inputRefs[i], MediaEndpointOperationFailureReason::notFound()});
            continue;
        }
        MediaOperation operation(QUuid::createUuid(), MediaOperationSubject(nodeSource, *item->second, std::nullopt),
                                 {MediaOperationStep(stepFor(i))});
        built.nodes.emplace_back(std::nullopt, std::move(operation));
    }
    return built;
}

MediaSession::OperationNodes MediaSession::makeOperationNodes(const std::vector<MetadataUpdate>& updates,
                                                              bool includesOptimisticallyRemoved) const
{
    return buildOperationNodes(refsOf(updates), includesOptimisticallyRemoved, {}, [&](std::size_t i) {
        return MediaOperationStepContext::updateMetadata(
            UpdateMetadataStepContext(updates[i].patch, updates[i].writePolicy));
    });
}

MediaSession::OperationNodes MediaSession::makeEXIFUpdateNodes(const std::vector<EXIFUpdate>& updates,
                                                               bool includesOptimisticallyRemoved) const
{
    return buildOperationNodes(refsOf(updates), includesOptimisticallyRemoved, {}, [&](std::size_t i) {
        return MediaOperationStepContext::updateEXIF(UpdateEXIFStepContext(updates[i].patch, updates[i].selection));
    });
}

MediaSession::OperationNodes MediaSession::makeRenameNodes(const std::vector<RenameRequest>& requests,
                                                           bool includesOptimisticallyRemoved) const
{
    return buildOperationNodes(refsOf(requests), includesOptimisticallyRemoved, {}, [&](std::size_t i) {
        return MediaOperationStepContext::endpointOperation(
            EndpointOperationStepContext(MediaEndpointOperation::rename({requests[i]})));
    });
}

MediaSession::OperationNodes MediaSession::makeEndpointOperationNodes(
    const std::vector<CullableRef>& refs, const EndpointOperationMaker& operationMaker,
    bool includesOptimisticallyRemoved, const std::shared_ptr<MediaEndpoint>& source) const
{
    return buildOperationNodes(refs, includesOptimisticallyRemoved, source, [&](std::size_t i) {
        return MediaOperationStepContext::endpointOperation(EndpointOperationStepContext(operationMaker(refs[i])));
    });
}

std::shared_ptr<MediaEndpoint> MediaSession::deletionSourceEndpoint(SessionLock& lock,
                                                                    const std::vector<CullableRef>& refs,
                                                                    bool includesOptimisticallyRemoved)
{
    const auto folder = std::dynamic_pointer_cast<FilesystemEndpoint>(endpoint_);
    if (!folder || refs.size() < 2)
        return endpoint_;
    std::vector<CullableRef> knownRefs;
    {
        const auto known =
            commandableCullables(loadedCullables_, optimisticallyRemovedSnapshots_, includesOptimisticallyRemoved);
        for (const auto& ref : refs) {
            if (known.contains(ref))
                knownRefs.push_back(ref);
        }
    }
    // Listing folders may take long on a network share: not on the session's executor.
    const Unlocked release(lock);
    return folder->withDeletionAssetURLsByDirectory(knownRefs);
}

} // namespace kestrum
