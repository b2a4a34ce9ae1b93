#include "Kestrum/session/MediaSession.h"

#include "Kestrum/activity/MediaActivityEntry.h"
#include "Kestrum/activity/MediaActivityLog.h"
#include "Kestrum/endpoint/ConnectionReportingMediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/operations/MediaOperationResult.h"

#include <type_traits>

namespace kestrum {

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
        if (!failedRefs.contains(ref)) {
            result.failed.push_back(MediaEndpointOperationFailure{
                ref, MediaEndpointOperationFailureReason::endpointUnavailable(*state.disconnectionReason())});
        }
    }
    recordOperationResult(lock, action, refs, result, std::nullopt);
    return result;
}

MediaActivityEntry MediaSession::commandActivityEntry(const CullableRef& ref, const Cullable* known,
                                                      const MediaActivityAction& action, MediaActivityStatus status,
                                                      const QDateTime& startedAt, const QDateTime& finishedAt,
                                                      const std::optional<QString>& message,
                                                      std::vector<MediaActivityOutput> outputs) const
{
    std::optional<QString> name;
    std::vector<MediaResourceSnapshot> sourceResources;
    if (known) {
        name = known->baseName;
        for (const auto& asset : known->assets)
            sourceResources.push_back(MediaResourceSnapshot::fromAsset(asset, known->baseName));
    }
    return MediaActivityEntry{QUuid::createUuid(),
                              ref,
                              MediaResourceSnapshot{MediaResourceRef{ref}, name, activityLocation_},
                              std::move(sourceResources),
                              std::nullopt,
                              action,
                              status,
                              startedAt,
                              finishedAt,
                              message,
                              std::move(outputs)};
}

std::unordered_map<CullableRef, Cullable> MediaSession::activityKnownCullables() const
{
    std::unordered_map<CullableRef, Cullable> known;
    known.reserve(optimisticallyRemovedSnapshots_.size() + loadedCullables_.size());
    for (const auto& [ref, item] : optimisticallyRemovedSnapshots_)
        known.insert_or_assign(ref, item.cullable);
    for (const auto& item : loadedCullables_)
        known.insert_or_assign(item.cullable.ref, item.cullable);
    return known;
}

void MediaSession::recordActivityEntries(SessionLock& lock, const std::vector<MediaActivityEntry>& entries)
{
    if (entries.empty())
        return;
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
    const auto now = QDateTime::currentDateTimeUtc();
    const auto known = activityKnownCullables();
    std::vector<MediaActivityEntry> entries;
    for (const auto& ref : orderedUnion({}, refs)) {
        const auto item = known.find(ref);
        entries.push_back(commandActivityEntry(ref, item == known.end() ? nullptr : &item->second, action, status, now,
                                               now, message, {}));
    }
    recordActivityEntries(lock, entries);
}

namespace {

// Whether an endpoint output concerns the item `ref` with the asset refs
// `assets`, among `itemCount` items recorded together.
bool activityOutputConcerns(const MediaEndpointOperationOutput& output, const CullableRef& ref,
                            const std::unordered_set<MediaAssetRef>& assets, std::size_t itemCount)
{
    const auto names = [&](const MediaResourceSnapshot& snapshot) {
        if (const CullableRef* cullable = snapshot.ref.cullable())
            return *cullable == ref;
        if (const MediaAssetRef* asset = snapshot.ref.asset())
            return assets.contains(*asset);
        return false;
    };
    const bool single = itemCount == 1;
    return std::visit(
        [&](const auto& payload) {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, MediaEndpointOperationOutput::AddedToContainer> ||
                          std::is_same_v<Payload, MediaEndpointOperationOutput::RemovedFromContainer>)
                return payload.cullable == ref;
            else if constexpr (std::is_same_v<Payload, MediaEndpointOperationOutput::CreatedCullable>)
                return single;
            else if constexpr (std::is_same_v<Payload, MediaEndpointOperationOutput::UpdatedResource>)
                return names(payload.resource) || single;
            else
                return names(payload.source) || names(payload.destination) || single;
        },
        output.value);
}

} // namespace

void MediaSession::recordOperationResult(SessionLock& lock, const MediaActivityAction& action,
                                         const std::vector<CullableRef>& refs,
                                         const MediaEndpointOperationResult& result,
                                         const std::optional<QDateTime>& startedAt)
{
    if (!activityLog_ || refs.empty())
        return;
    const auto now = QDateTime::currentDateTimeUtc();
    const auto known = activityKnownCullables();
    std::unordered_map<CullableRef, std::vector<const MediaEndpointOperationFailure*>> failuresByRef;
    for (const auto& failure : result.failed)
        failuresByRef[failure.ref].push_back(&failure);
    std::unordered_map<CullableRef, std::vector<const MediaEndpointOperationWarning*>> warningsByRef;
    for (const auto& warning : result.warnings) {
        if (const CullableRef* ref = warning.subject.cullable())
            warningsByRef[*ref].push_back(&warning);
    }
    const std::unordered_set<CullableRef> succeeded(result.succeeded.begin(), result.succeeded.end());

    std::vector<MediaActivityEntry> entries;
    entries.reserve(refs.size());
    for (const auto& ref : refs) {
        const auto failures = failuresByRef.find(ref);
        const auto warnings = warningsByRef.find(ref);
        const bool hasFailures = failures != failuresByRef.end();
        const bool hasWarnings = warnings != warningsByRef.end();
        MediaActivityStatus status = MediaActivityStatus::skipped;
        if (succeeded.contains(ref))
            status = hasFailures || hasWarnings ? MediaActivityStatus::partialSuccess : MediaActivityStatus::success;
        else if (hasFailures)
            status = MediaActivityStatus::failed;

        const auto item = known.find(ref);
        const Cullable* cullable = item == known.end() ? nullptr : &item->second;
        std::unordered_set<MediaAssetRef> assets;
        if (cullable) {
            for (const auto& asset : cullable->assets)
                assets.insert(asset.ref);
        }
        std::vector<MediaActivityOutput> outputs;
        if (hasFailures) {
            for (const auto* failure : failures->second)
                outputs.push_back(MediaActivityOutput{*failure});
        }
        if (hasWarnings) {
            for (const auto* warning : warnings->second)
                outputs.push_back(MediaActivityOutput{*warning});
        }
        for (const auto& output : result.outputs) {
            if (activityOutputConcerns(output, ref, assets, refs.size()))
                outputs.push_back(MediaActivityOutput{output});
        }
        entries.push_back(commandActivityEntry(ref, cullable, action, status, startedAt.value_or(now), now,
                                               std::nullopt, std::move(outputs)));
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
