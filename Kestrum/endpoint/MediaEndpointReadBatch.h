#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointReadError.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kestrum {

namespace detail {
// Stops the process: `ref` was put in two buckets of one batch.
[[noreturn]] void readBatchRefInTwoBuckets(const CullableRef& ref);
} // namespace detail

// The result of reading many items of one endpoint: the values read, the
// requested items the source does not have, and the items whose read failed
// with the reason. No ref is in two of the three; building a batch that
// breaks this stops the process, as it can only be a programming error.
// Implementations build their batches with assemble(), which keeps the rule
// whatever they read.
template <typename Value> class MediaEndpointReadBatch {
public:
    using ValuesByRef = std::unordered_map<CullableRef, Value>;
    using AbsentRefs = std::unordered_set<CullableRef>;
    using FailuresByRef = std::unordered_map<CullableRef, MediaEndpointReadError>;

    // The empty batch.
    MediaEndpointReadBatch() = default;
    static MediaEndpointReadBatch empty() { return {}; }

    MediaEndpointReadBatch(ValuesByRef valuesByRef, AbsentRefs absentRefs, FailuresByRef failuresByRef)
        : valuesByRef_(std::move(valuesByRef)), absentRefs_(std::move(absentRefs)),
          failuresByRef_(std::move(failuresByRef))
    {
        for (const auto& [ref, value] : valuesByRef_) {
            if (absentRefs_.contains(ref) || failuresByRef_.contains(ref))
                detail::readBatchRefInTwoBuckets(ref);
        }
        for (const auto& ref : absentRefs_) {
            if (failuresByRef_.contains(ref))
                detail::readBatchRefInTwoBuckets(ref);
        }
    }

    // The batch answering `requested` (a ref listed twice counts once): the
    // values and failures of requested refs, those of other refs dropped;
    // every requested ref with neither is absent. A requested ref with both
    // a value and a failure stops the process.
    static MediaEndpointReadBatch assemble(const std::vector<CullableRef>& requested, ValuesByRef values,
                                           FailuresByRef failures)
    {
        const std::unordered_set<CullableRef> requestedSet(requested.begin(), requested.end());
        std::erase_if(values, [&](const auto& entry) { return !requestedSet.contains(entry.first); });
        std::erase_if(failures, [&](const auto& entry) { return !requestedSet.contains(entry.first); });
        AbsentRefs absent;
        for (const auto& ref : requestedSet) {
            const bool hasValue = values.contains(ref);
            const bool hasFailure = failures.contains(ref);
            if (hasValue && hasFailure)
                detail::readBatchRefInTwoBuckets(ref);
            if (!hasValue && !hasFailure)
                absent.insert(ref);
        }
        return MediaEndpointReadBatch(std::move(values), std::move(absent), std::move(failures));
    }

    const ValuesByRef& valuesByRef() const { return valuesByRef_; }
    const AbsentRefs& absentRefs() const { return absentRefs_; }
    const FailuresByRef& failuresByRef() const { return failuresByRef_; }

    friend bool operator==(const MediaEndpointReadBatch&, const MediaEndpointReadBatch&) = default;

private:
    ValuesByRef valuesByRef_;
    AbsentRefs absentRefs_;
    FailuresByRef failuresByRef_;
};

} // namespace kestrum
