#pragma once

// Endpoints for the runner's tests: they answer writes, creations and
// detail loads as the test scripts them, and remember what they were asked.

#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/MediaEndpointOperation.h"
#include "Kestrum/endpoint/MutationAttributingMediaEndpoint.h"
#include "Kestrum/metadata/EXIFUpdate.h"
#include "Kestrum/model/MediaEndpointMutationID.h"
#include "tests/Kestrum/endpoint/FakeMediaEndpoint.h"

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace kestrum::test {

// What every scripted endpoint shares: the scripted answers and the log.
struct ScriptedEndpointScript {
    // Answers to writes: the queued ones first, then `writeResult`.
    std::vector<MediaEndpointOperationResult> queuedWriteResults;
    MediaEndpointOperationResult writeResult;
    // Runs inside every write, without the endpoint's lock.
    std::function<void()> onWrite;
    std::function<CreateCullableResult(const std::vector<CreateCullableRequest>&)> create;
    std::function<std::optional<CullableDetails>(const CullableRef&, ImageAssetPreference)> details;

    std::vector<MediaEndpointOperation> performed;
    std::vector<std::vector<EXIFUpdate>> exifUpdates;
    std::vector<std::optional<MediaEndpointMutationID>> mutationIDs;
    std::vector<CreateCullableRequest> createRequests;
    std::vector<ImageAssetPreference> detailLoads;
};

template <typename Base> class ScriptedWritesEndpoint : public Base {
public:
    using Base::Base;
    ScriptedEndpointScript script;

    std::optional<CullableDetails> loadDetails(const CullableRef& ref, ImageAssetPreference preference,
                                               std::stop_token) override
    {
        std::lock_guard lock(mutex_);
        script.detailLoads.push_back(preference);
        return script.details ? script.details(ref, preference) : std::nullopt;
    }
    CreateCullableResult createCullables(const std::vector<CreateCullableRequest>& requests, std::stop_token) override
    {
        std::lock_guard lock(mutex_);
        script.createRequests.insert(script.createRequests.end(), requests.begin(), requests.end());
        return script.create ? script.create(requests) : CreateCullableResult{};
    }

protected:
    MediaEndpointOperationResult recordPerform(const MediaEndpointOperation& operation,
                                               std::optional<MediaEndpointMutationID> id)
    {
        std::function<void()> onWrite;
        {
            std::lock_guard lock(mutex_);
            script.performed.push_back(operation);
            script.mutationIDs.push_back(id);
            onWrite = script.onWrite;
        }
        if (onWrite)
            onWrite();
        return nextWriteResult();
    }
    MediaEndpointOperationResult nextWriteResult()
    {
        std::lock_guard lock(mutex_);
        if (script.queuedWriteResults.empty())
            return script.writeResult;
        auto next = script.queuedWriteResults.front();
        script.queuedWriteResults.erase(script.queuedWriteResults.begin());
        return next;
    }
    MediaEndpointOperationResult recordEXIF(const std::vector<EXIFUpdate>& updates,
                                            std::optional<MediaEndpointMutationID> id)
    {
        {
            std::lock_guard lock(mutex_);
            script.exifUpdates.push_back(updates);
            script.mutationIDs.push_back(id);
        }
        return nextWriteResult();
    }

    std::mutex mutex_;
};

// An endpoint with only the plain writes.
class ScriptedEndpoint : public ScriptedWritesEndpoint<FakeReadingEndpoint> {
public:
    using ScriptedWritesEndpoint::ScriptedWritesEndpoint;
    MediaEndpointOperationResult updateEXIF(const std::vector<EXIFUpdate>& updates, std::stop_token) override
    {
        return recordEXIF(updates, std::nullopt);
    }
    MediaEndpointOperationResult perform(const MediaEndpointOperation& operation, std::stop_token) override
    {
        return recordPerform(operation, std::nullopt);
    }
};

// An endpoint whose writes carry the mutation that asked for them.
class ScriptedAttributingEndpoint : public ScriptedWritesEndpoint<FakeReadingEndpoint>,
                                    public MutationAttributingMediaEndpoint {
public:
    using MutationAttributingMediaEndpoint::perform;
    using MutationAttributingMediaEndpoint::updateEXIF;
    using ScriptedWritesEndpoint::ScriptedWritesEndpoint;
    MediaEndpointOperationResult updateEXIF(const std::vector<EXIFUpdate>& updates,
                                            const std::optional<MediaEndpointMutationID>& id, std::stop_token) override
    {
        return recordEXIF(updates, id);
    }
    MediaEndpointOperationResult perform(const MediaEndpointOperation& operation,
                                         const std::optional<MediaEndpointMutationID>& id, std::stop_token) override
    {
        return recordPerform(operation, id);
    }
};

} // namespace kestrum::test
