#pragma once

// A media session over a CommandTestEndpoint, with a real scheduler whose
// operations are recorded on their way to the real runner, an activity log
// and an analysis service that records what it is told to forget.

#include "CommandTestEndpoint.h"
#include "RecordingAnalysisService.h"

#include "Kestrum/activity/MediaActivityLog.h"
#include "Kestrum/operations/MediaOperation.h"
#include "Kestrum/operations/MediaOperationRunner.h"
#include "Kestrum/operations/MediaOperationScheduler.h"
#include "Kestrum/session/MediaSession.h"

#include <mutex>

namespace kestrum::test {

struct RecordedOperations {
    void add(const MediaOperation& operation)
    {
        std::lock_guard lock(mutex);
        operations.push_back(operation);
    }
    std::vector<MediaOperation> all() const
    {
        std::lock_guard lock(mutex);
        return operations;
    }

    mutable std::mutex mutex;
    std::vector<MediaOperation> operations;
};

inline constexpr auto rawFirst = ImageAssetPreference::rawThenProcessed;

inline XMPWritePolicy commandWritePolicy()
{
    return XMPWritePolicy(XMPWritePlacement::sidecar, XMPWritePlacement::sidecar, XMPWritePlacement::sidecar, true,
                          false);
}

struct CommandSession {
    explicit CommandSession(std::shared_ptr<MediaEndpoint> sessionEndpoint)
    {
        const auto inner = MediaOperationRunner::schedulerExecute();
        MediaOperationExecute execute = [inner, recorded = operations](const MediaOperation& operation,
                                                                       const std::function<bool()>& isRunCancelled,
                                                                       std::stop_token stop) {
            recorded->add(operation);
            return inner(operation, isRunCancelled, stop);
        };
        auto scheduler = std::make_shared<MediaOperationScheduler>(std::move(execute), log);
        session =
            MediaSession::create(std::move(sessionEndpoint), log, std::nullopt, std::move(scheduler), {}, analysis);
    }

    // The entries the session itself recorded with this status (the
    // scheduler records one per finished operation besides).
    std::vector<MediaActivityEntry> entries(MediaActivityStatus status) const
    {
        std::vector<MediaActivityEntry> found;
        for (const auto& entry : log->entries()) {
            if (entry.status == status)
                found.push_back(entry);
        }
        return found;
    }

    std::shared_ptr<MediaActivityLog> log = std::make_shared<MediaActivityLog>();
    std::shared_ptr<RecordingAnalysisService> analysis = std::make_shared<RecordingAnalysisService>();
    std::shared_ptr<RecordedOperations> operations = std::make_shared<RecordedOperations>();
    std::shared_ptr<MediaSession> session;
};

// A session over a CommandTestEndpoint holding items a, b and c with (empty)
// metadata, loaded and with their details read.
struct FakeCommandSession : CommandSession {
    explicit FakeCommandSession(MediaEndpointKind kind = MediaEndpointKind::camera)
        : FakeCommandSession(std::make_shared<CommandTestEndpoint>(kind))
    {
    }
    explicit FakeCommandSession(std::shared_ptr<CommandTestEndpoint> fake)
        : CommandSession(fake), endpoint(std::move(fake)), a(endpoint->add("a")), b(endpoint->add("b")),
          c(endpoint->add("c")), unknown(endpoint->ref("unknown"))
    {
        session->loadCullables();
        for (const auto& ref : {a, b, c})
            session->details(ref, ImageAssetPreference::rawThenProcessed);
    }

    // The rating the session shows for the item (pending changes applied).
    std::optional<std::int64_t> shownRating(const CullableRef& ref) const
    {
        const auto item = session->cullable(ref);
        if (!item || !item->details || !item->details->metadata)
            return std::nullopt;
        return item->details->metadata->payload.workflow.rating;
    }

    std::shared_ptr<CommandTestEndpoint> endpoint;
    CullableRef a, b, c, unknown;
};

inline MediaEndpointOperationFailure notFound(const CullableRef& ref)
{
    return {ref, MediaEndpointOperationFailureReason::notFound()};
}

inline MediaEndpointOperationFailure notFinished(const CullableRef& ref)
{
    return {ref, MediaEndpointOperationFailureReason::unknown(QStringLiteral("Metadata run did not finish"))};
}

inline MetadataUpdate ratingUpdate(const CullableRef& ref, std::int64_t rating)
{
    XMPPayloadPatch patch;
    patch.workflow.rating = XMPPatchValue<std::int64_t>::set(rating);
    return MetadataUpdate{ref, patch, commandWritePolicy(), std::nullopt};
}

} // namespace kestrum::test
