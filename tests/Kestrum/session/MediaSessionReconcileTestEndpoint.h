#pragma once

// An endpoint for the session's reconciliation tests: a listing, a targeted
// listing and asset summaries scripted by the test, change signals sent by
// the test, and writes that succeed and attribute their mutation, so that a
// session's own changes can be told apart. Thread safe.

#include "tests/Kestrum/endpoint/FakeMediaEndpoint.h"
#include "tests/Kestrum/session/SessionTestEndpoint.h"

#include "Kestrum/endpoint/AssetSummaryHydratingMediaEndpoint.h"
#include "Kestrum/endpoint/MutationAttributingMediaEndpoint.h"
#include "Kestrum/endpoint/TargetedCullableListingMediaEndpoint.h"
#include "Kestrum/endpoint/WatchableMediaEndpoint.h"

namespace kestrum::test {

class ReconcileTestEndpoint : public FakeReadingEndpoint,
                              public WatchableMediaEndpoint,
                              public AssetSummaryHydratingMediaEndpoint,
                              public TargetedCullableListingMediaEndpoint,
                              public MutationAttributingMediaEndpoint {
public:
    explicit ReconcileTestEndpoint(MediaEndpointKind kind = MediaEndpointKind::filesystem)
        : FakeReadingEndpoint(vantrel::test::testEndpoint, kind)
    {
    }

    // Which optional interfaces the endpoint answers to.
    bool listsTargets = true;
    bool attributes = true;
    bool summarises = true;

    // --- Listing: the items; the targeted listing answers from them ---
    void setItems(std::vector<Cullable> items)
    {
        std::lock_guard lock(mutex_);
        items_ = std::move(items);
    }
    void failTargeted(const CullableRef& ref, MediaEndpointReadError error)
    {
        std::lock_guard lock(mutex_);
        targetedFailures_.insert_or_assign(ref, std::move(error));
    }
    void clearTargetedFailures()
    {
        std::lock_guard lock(mutex_);
        targetedFailures_.clear();
    }
    int listingCount() const
    {
        std::lock_guard lock(mutex_);
        return listingCount_;
    }
    int targetedListingCount() const
    {
        std::lock_guard lock(mutex_);
        return targetedListingCount_;
    }
    std::vector<CullableRef> lastTargetedRefs() const
    {
        std::lock_guard lock(mutex_);
        return lastTargetedRefs_;
    }
    std::vector<Cullable> loadCullables(std::stop_token stop) override
    {
        listingGate.pass(stop);
        std::lock_guard lock(mutex_);
        ++listingCount_;
        return items_;
    }
    MediaEndpointReadBatch<Cullable> loadCullables(const std::vector<CullableRef>& refs, std::stop_token stop) override
    {
        {
            std::lock_guard lock(mutex_);
            ++targetedListingCount_;
            lastTargetedRefs_ = refs;
        }
        targetedGate.pass(stop);
        std::lock_guard lock(mutex_);
        if (targetedError_)
            std::rethrow_exception(std::exchange(targetedError_, nullptr));
        MediaEndpointReadBatch<Cullable>::ValuesByRef values;
        MediaEndpointReadBatch<Cullable>::FailuresByRef failures;
        for (const auto& ref : refs) {
            if (const auto failure = targetedFailures_.find(ref); failure != targetedFailures_.end()) {
                failures.insert_or_assign(ref, failure->second);
                continue;
            }
            for (const auto& item : items_) {
                if (item.ref == ref)
                    values.insert_or_assign(ref, item);
            }
        }
        return MediaEndpointReadBatch<Cullable>::assemble(refs, std::move(values), std::move(failures));
    }
    void failNextTargetedListing(std::exception_ptr error)
    {
        std::lock_guard lock(mutex_);
        targetedError_ = std::move(error);
    }
    SessionReadGate listingGate;  // holds full listings
    SessionReadGate targetedGate; // holds targeted listings

    // --- Details: every item has a rating ---
    void setRating(const CullableRef& ref, std::int64_t rating)
    {
        std::lock_guard lock(mutex_);
        ratings_.insert_or_assign(ref, rating);
    }
    std::optional<CullableDetails> loadDetails(const CullableRef& ref, ImageAssetPreference, std::stop_token) override
    {
        requireOwn(ref);
        std::lock_guard lock(mutex_);
        const auto rating = ratings_.find(ref);
        return sessionTestDetails(ref, rating == ratings_.end() ? std::optional<std::int64_t>() : rating->second);
    }

    // --- Summaries: the listed items, or failures ---
    void failSummary(const CullableRef& ref, MediaEndpointReadError error)
    {
        std::lock_guard lock(mutex_);
        summaryFailures_.insert_or_assign(ref, std::move(error));
    }
    int summaryReadCount() const
    {
        std::lock_guard lock(mutex_);
        return summaryReadCount_;
    }
    std::vector<CullableRef> refsNeedingAssetSummaries(const std::vector<Cullable>& cullables, std::stop_token) override
    {
        std::vector<CullableRef> refs;
        for (const auto& cullable : cullables)
            refs.push_back(cullable.ref);
        return refs;
    }
    MediaEndpointReadBatch<Cullable> loadAssetSummaries(const std::vector<CullableRef>& refs, std::stop_token) override
    {
        std::lock_guard lock(mutex_);
        ++summaryReadCount_;
        MediaEndpointReadBatch<Cullable>::ValuesByRef values;
        MediaEndpointReadBatch<Cullable>::FailuresByRef failures;
        for (const auto& ref : refs) {
            if (const auto failure = summaryFailures_.find(ref); failure != summaryFailures_.end()) {
                failures.insert_or_assign(ref, failure->second);
                continue;
            }
            for (const auto& item : items_) {
                if (item.ref == ref)
                    values.insert_or_assign(ref, item);
            }
        }
        return MediaEndpointReadBatch<Cullable>::assemble(refs, std::move(values), std::move(failures));
    }

    // --- Signals ---
    ChannelReceiver<MediaEndpointChangeSignal> changeSignals() override { return signals_.subscribe(); }
    void sendSignal(const MediaEndpointChangeSignal& signal) { signals_.yield(signal); }
    bool signalStreamsEnded() const { return signals_.allTerminated(); }

    // --- Writes: every named item succeeds; the mutation is remembered ---
    MediaEndpointOperationResult updateEXIF(const std::vector<EXIFUpdate>& updates,
                                            const std::optional<MediaEndpointMutationID>& mutationID,
                                            std::stop_token) override
    {
        MediaEndpointOperationResult result;
        for (const auto& update : updates) {
            result.succeeded.push_back(update.ref);
            remember(update.ref, mutationID);
        }
        return result;
    }
    MediaEndpointOperationResult perform(const MediaEndpointOperation& operation,
                                         const std::optional<MediaEndpointMutationID>& mutationID,
                                         std::stop_token) override
    {
        MediaEndpointOperationResult result;
        for (const auto& ref : operation.cullableRefs()) {
            result.succeeded.push_back(ref);
            remember(ref, mutationID);
        }
        return result;
    }
    // The mutation of the last write of `ref`.
    std::optional<MediaEndpointMutationID> lastMutation(const CullableRef& ref) const
    {
        std::lock_guard lock(mutex_);
        const auto found = mutations_.find(ref);
        return found == mutations_.end() ? std::nullopt : std::optional(found->second);
    }

    bool answersInterfaceQuery(const MediaEndpointInterfaceQuery& query) const override
    {
        if (query.is<TargetedCullableListingMediaEndpoint>())
            return listsTargets;
        if (query.is<MutationAttributingMediaEndpoint>())
            return attributes;
        if (query.is<AssetSummaryHydratingMediaEndpoint>())
            return summarises;
        return MediaEndpoint::answersInterfaceQuery(query);
    }

private:
    void remember(const CullableRef& ref, const std::optional<MediaEndpointMutationID>& mutationID)
    {
        std::lock_guard lock(mutex_);
        if (mutationID)
            mutations_.insert_or_assign(ref, *mutationID);
    }

    mutable std::mutex mutex_;
    std::vector<Cullable> items_;
    std::unordered_map<CullableRef, MediaEndpointReadError> targetedFailures_;
    std::exception_ptr targetedError_;
    int listingCount_ = 0;
    int targetedListingCount_ = 0;
    std::vector<CullableRef> lastTargetedRefs_;
    std::unordered_map<CullableRef, std::int64_t> ratings_;
    std::unordered_map<CullableRef, MediaEndpointReadError> summaryFailures_;
    int summaryReadCount_ = 0;
    SessionTestBroadcast<MediaEndpointChangeSignal> signals_;
    std::unordered_map<CullableRef, MediaEndpointMutationID> mutations_;
};

} // namespace kestrum::test
