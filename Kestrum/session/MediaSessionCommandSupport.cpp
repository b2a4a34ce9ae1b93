#include "Kestrum/session/MediaSession.h"

#include "Kestrum/activity/MediaActivityEntry.h"
#include "Kestrum/activity/MediaActivityLog.h"
#include "Kestrum/endpoint/ConnectionReportingMediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/operations/MediaOperationResult.h"

namespace kestrum {

namespace {

struct CommandActivityOutcome {
    MediaActivityStatus status;
    std::optional<QString> message;
};

} // namespace

std::optional<MediaEndpointOperationResult>
MediaSession::unavailableEndpointResult(SessionLock& lock, const std::vector<CullableRef>& refs,
                                        const std::vector<MediaEndpointOperationFailure>& failures,
                                        const MediaActivityAction& action, std::stop_token stop)
{
    auto state = MediaEndpointConnectionState::connected();
    if (const auto reporting = adoptedInterface<ConnectionReportingMediaEndpoint>(endpoint_)) {
        Unlocked unlocked(lock);
        state = reporting->loadConnectionState(stop);
    }
    currentConnectionState_ = state;
    if (state.isConnected())
        return std::nullopt;
    MediaEndpointOperationResult result;
    result.failed = failures;
    std::unordered_set<CullableRef> failedRefs;
    for (const auto& failure : failures)
        failedRefs.insert(failure.ref);
    for (const auto& ref : refs) {
        if (failedRefs.insert(ref).second) {
            result.failed.push_back(MediaEndpointOperationFailure{
                ref, MediaEndpointOperationFailureReason::endpointUnavailable(*state.disconnectionReason())});
        }
    }
    recordOperationResult(lock, action, refs, result, std::nullopt);
    return result;
}

MediaActivityEntry MediaSession::commandActivityEntry(const CullableRef& ref, const MediaActivityAction& action,
                                                      MediaActivityStatus status, const QDateTime& startedAt,
                                                      const QDateTime& finishedAt,
                                                      const std::optional<QString>& message) const
{
    std::optional<QString> name;
    if (const auto index = loadedIndex(ref))
        name = loadedCullables_[*index].cullable.baseName;
    return MediaActivityEntry{QUuid::createUuid(),
                              ref,
                              MediaResourceSnapshot{MediaResourceRef{ref}, name, activityLocation_},
                              {},
                              std::nullopt,
                              action,
                              status,
                              startedAt,
                              finishedAt,
                              message,
                              {}};
}

void MediaSession::recordActivityEntries(SessionLock& lock, const std::vector<MediaActivityEntry>& entries)
{
    Unlocked unlocked(lock);
    for (const auto& entry : entries)
        activityLog_->recordEntry(entry);
}

void MediaSession::recordCommandOutcome(SessionLock& lock, const MediaActivityAction& action,
                                        const std::vector<CullableRef>& refs, MediaActivityStatus status,
                                        const std::optional<QString>& message)
{
    if (!activityLog_)
        return;
    std::vector<MediaActivityEntry> entries;
    const auto now = QDateTime::currentDateTimeUtc();
    for (const auto& ref : orderedUnion({}, refs))
        entries.push_back(commandActivityEntry(ref, action, status, now, now, message));
    recordActivityEntries(lock, entries);
}

void MediaSession::recordOperationResult(SessionLock& lock, const MediaActivityAction& action,
                                         const std::vector<CullableRef>& refs,
                                         const MediaEndpointOperationResult& result,
                                         const std::optional<QDateTime>& startedAt)
{
    if (!activityLog_)
        return;
    std::vector<MediaActivityEntry> entries;
    const auto now = QDateTime::currentDateTimeUtc();
    for (const auto& ref : orderedUnion({}, refs)) {
        std::optional<CommandActivityOutcome> outcome;
        for (const auto& failure : result.failed) {
            if (failure.ref == ref) {
                outcome = CommandActivityOutcome{MediaActivityStatus::failed, failure.reason.message()};
                break;
            }
        }
        if (!outcome && std::find(result.succeeded.begin(), result.succeeded.end(), ref) != result.succeeded.end())
            outcome = CommandActivityOutcome{MediaActivityStatus::success, std::nullopt};
        if (outcome)
            entries.push_back(
                commandActivityEntry(ref, action, outcome->status, startedAt.value_or(now), now, outcome->message));
    }
    recordActivityEntries(lock, entries);
}

void MediaSession::recordPreRunFailures(SessionLock& lock, const MediaActivityAction& action,
                                        const std::vector<CullableRef>& refs,
                                        const std::vector<MediaEndpointOperationFailure>& failures)
{
    if (failures.empty())
        return;
    std::unordered_set<CullableRef> failedRefs;
    for (const auto& failure : failures)
        failedRefs.insert(failure.ref);
    std::vector<CullableRef> recorded;
    for (const auto& ref : refs) {
        if (failedRefs.contains(ref))
            recorded.push_back(ref);
    }
    MediaEndpointOperationResult result;
    result.failed = failures;
    recordOperationResult(lock, action, recorded, result, std::nullopt);
}

MediaEndpointOperationResult
MediaSession::mergeOperationResults(const std::vector<MediaOperationResult>& operationResults,
                                    const std::vector<CullableRef>& refs,
                                    const std::vector<MediaEndpointOperationFailure>& failures)
{
    MediaEndpointOperationResult merged;
    std::unordered_set<CullableRef> succeeded;
    merged.failed = failures;
    for (const auto& operation : operationResults) {
        for (const auto& endpointResult : operation.endpointResults()) {
            succeeded.insert(endpointResult.succeeded.begin(), endpointResult.succeeded.end());
            merged.failed.insert(merged.failed.end(), endpointResult.failed.begin(), endpointResult.failed.end());
            merged.warnings.insert(merged.warnings.end(), endpointResult.warnings.begin(),
                                   endpointResult.warnings.end());
            merged.outputs.insert(merged.outputs.end(), endpointResult.outputs.begin(), endpointResult.outputs.end());
        }
    }
    for (const auto& ref : refs) {
        if (succeeded.contains(ref))
            merged.succeeded.push_back(ref);
    }
    return merged;
}

} // namespace kestrum
