#pragma once

#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/CullableDetails.h"

#include <QHash>

#include <mutex>
#include <optional>
#include <vector>

namespace kestrum {

class MediaOperationStep;
class MediaOperationSubject;
struct MediaEndpointOperationResult;

// What the operations of one graph-workflow run know about the source items
// they change in place: under each item's original reference (the one it
// had when the run was built), the item's current identity and details.
// Shared by every operation of the run; thread-safe.
class WorkflowGraphSourceState {
public:
    struct Value {
        Cullable cullable;
        std::optional<CullableDetails> details;

        friend bool operator==(const Value&, const Value&) = default;
    };

    // One value per distinct item of the subjects, in order: the first
    // subject with details wins, else the first subject.
    explicit WorkflowGraphSourceState(const std::vector<MediaOperationSubject>& subjects);

    // The item's current subject: the fallback's endpoint with the recorded
    // item and details; the fallback itself when nothing is recorded.
    MediaOperationSubject subject(const CullableRef& originalRef, const MediaOperationSubject& fallback) const;

    // Records what a successful step did to the item: a metadata patch is
    // applied to its details' metadata, an EXIF patch to the EXIF data of the
    // selected files, and a rename replaces the item by the renamed one the
    // endpoint results report (with its files' new references). Any other
    // step stores the item as it was.
    void recordStepResult(const MediaOperationStep& step, const CullableRef& originalRef,
                          const MediaOperationSubject& subject,
                          const std::vector<MediaEndpointOperationResult>& endpointResults);

    // The value recorded under the original reference, if any.
    std::optional<Value> value(const CullableRef& originalRef) const;

private:
    mutable std::mutex mutex_;
    QHash<CullableRef, Value> valuesByOriginalRef_; // guarded by mutex_
};

} // namespace kestrum
