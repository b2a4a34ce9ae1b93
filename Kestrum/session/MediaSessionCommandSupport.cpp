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
MediaSession::resultIfEndpointDisconnected(SessionLock& lock, const std::vector<CullableRef>& refs,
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
    recordOperationActivity(lock, action, refs, result, std::nullopt);
    return result;
}

void MediaSession::recordActivity(SessionLock& lock, const MediaActivityAction& action,
                                  const std::vector<CullableRef>& refs, MediaActivityStatus status,
                                  const std::optional<QString>& message)
{
    if (!activityLog_)
        return;
    std::vector<MediaActivityEntry> entries;
    std::unordered_set<CullableRef> seen;
    const auto now = QDateTime::currentDateTimeUtc();
    for (const auto& ref : refs) {
        if (!seen.insert(ref).second)
            continue;
        std::optional<QString> name;
        if (const auto index = loadedIndex(ref))
            name = loadedCullables_[*index].cullable.baseName;
        entries.push_back(MediaActivityEntry{QUuid::createUuid(),
                                             ref,
                                             MediaResourceSnapshot{MediaResourceRef{ref}, name, activityLocation_},
                                             {},
                                             std::nullopt,
                                             action,
                                             status,
                                             now,
                                             now,
                                             message,
                                             {}});
    }
    Unlocked unlocked(lock);
    for (const auto& entry : entries)
        activityLog_->recordEntry(entry);
}

void MediaSession::recordOperationActivity(SessionLock& lock, const MediaActivityAction& action,
                                           const std::vector<CullableRef>& refs,
                                           const MediaEndpointOperationResult& result,
                                           const std::optional<QDateTime>& startedAt)
{
    if (!activityLog_)
        return;
    std::vector<MediaActivityEntry> entries;
    std::unordered_set<CullableRef> seen;
    const auto now = QDateTime::currentDateTimeUtc();
    for (const auto& ref : refs) {
        if (!seen.insert(ref).second)
            continue;
        std::optional<CommandActivityOutcome> outcome;
        for (const auto& failure : result.failed) {
            if (failure.ref == ref) {
                outcome = CommandActivityOutcome{MediaActivityStatus::failed, failure.reason.message()};
                break;
            }
        }
        if (!outcome && std::find(result.succeeded.begin(), result.succeeded.end(), ref) != result.succeeded.end())
            outcome = CommandActivityOutcome{MediaActivityStatus::success, std::nullopt};
        if (!outcome)
            continue;
        std::optional<QString> name;
        if (const auto index = loadedIndex(ref))
            name = loadedCullables_[*index].cullable.baseName;
        entries.push_back(MediaActivityEntry{QUuid::createUuid(),
                                             ref,
                                             MediaResourceSnapshot{MediaResourceRef{ref}, name, activityLocation_},
                                             {},
                                             std::nullopt,
                                             action,
                                             outcome->status,
                                             startedAt.value_or(now),
                                             now,
                                             outcome->message,
                                             {}});
    }
    Unlocked unlocked(lock);
    for (const auto& entry : entries)
        activityLog_->recordEntry(entry);
}

void MediaSession::recordPlanningFailures(SessionLock& lock, const MediaActivityAction& action,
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
    recordOperationActivity(lock, action, recorded, result, std::nullopt);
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

std::vector<CullableRef> MediaSession::uniqueRefs(const std::vector<CullableRef>& prefix,
                                                  const std::vector<CullableRef>& refs)
{
    std::vector<CullableRef> unique;
    std::unordered_set<CullableRef> seen;
    for (const auto* list : {&prefix, &refs}) {
        for (const auto& ref : *list) {
            if (seen.insert(ref).second)
                unique.push_back(ref);
        }
    }
    return unique;
}

} // namespace kestrum
