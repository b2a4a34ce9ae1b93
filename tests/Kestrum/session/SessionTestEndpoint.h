#pragma once

// A scriptable endpoint for session tests: its items, details, summaries,
// change signals and connection states are set by the test, reads can be
// held at a gate, and each optional interface can be switched off.

#include "tests/Kestrum/endpoint/FakeMediaEndpoint.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/AssetSummaryHydratingMediaEndpoint.h"
#include "Kestrum/endpoint/CachedDetailsMediaEndpoint.h"
#include "Kestrum/endpoint/ConnectionReportingMediaEndpoint.h"
#include "Kestrum/endpoint/LocallyAvailableDetailsMediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/endpoint/WatchableMediaEndpoint.h"
#include "Kestrum/model/MediaAsset.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"
#include "tests/support/TestEndpoint.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace kestrum::test {

// A gate that holds the reads passing through it until opened.
class SessionReadGate {
public:
    void close()
    {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Blocks while closed; counts the readers waiting.
    void pass(const std::stop_token& stop)
    {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, stop, [&] { return open_; });
        --waiting_;
        checkCancellation(stop);
    }
    // Waits (a few seconds at most) until `count` readers wait at the gate.
    bool awaitWaiting(int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return waiting_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool open_ = true;
    int waiting_ = 0;
};

// The streams handed out for one kind of value: each value goes to every
// open stream.
template <typename T> class SessionTestBroadcast {
public:
    ChannelReceiver<T> subscribe()
    {
        auto [sender, receiver] = makeChannel<T>();
        std::lock_guard lock(mutex_);
        senders_.push_back(sender);
        return std::move(receiver);
    }
    void yield(const T& value)
    {
        std::lock_guard lock(mutex_);
        for (const auto& sender : senders_)
            sender.yield(value);
    }
    // Ends every stream handed out so far.
    void finish()
    {
        std::lock_guard lock(mutex_);
        for (const auto& sender : senders_)
            sender.finish();
        senders_.clear();
    }
    // Whether every stream handed out has ended (its reader gone).
    bool allTerminated() const
    {
        std::lock_guard lock(mutex_);
        return std::all_of(senders_.begin(), senders_.end(),
                           [](const ChannelSender<T>& sender) { return sender.isTerminated(); });
    }

private:
    mutable std::mutex mutex_;
    std::vector<ChannelSender<T>> senders_;
};

class SessionTestEndpoint : public FakeMediaEndpoint,
                            public WatchableMediaEndpoint,
                            public ConnectionReportingMediaEndpoint,
                            public AssetSummaryHydratingMediaEndpoint,
                            public CachedDetailsMediaEndpoint,
                            public LocallyAvailableDetailsMediaEndpoint {
public:
    explicit SessionTestEndpoint(MediaEndpointKind kind = MediaEndpointKind::filesystem)
        : FakeMediaEndpoint(vantrel::test::testEndpoint, kind)
    {
    }

    // Which optional interfaces the endpoint answers to.
    bool watchable = true;
    bool reportsConnection = true;
    bool hydratesSummaries = true;
    bool cachesDetails = true;
    bool hasLocalDetails = true;

    // --- Listing ---
    void setItems(std::vector<Cullable> items)
    {
        std::lock_guard lock(mutex_);
        items_ = std::move(items);
    }
    void failNextListing(std::exception_ptr error)
    {
        std::lock_guard lock(mutex_);
        listingError_ = std::move(error);
    }
    int listingCount() const
    {
        std::lock_guard lock(mutex_);
        return listingCount_;
    }
    std::vector<Cullable> loadCullables(std::stop_token stop) override
    {
        listingGate.pass(stop);
        std::lock_guard lock(mutex_);
        ++listingCount_;
        if (listingError_)
            std::rethrow_exception(std::exchange(listingError_, nullptr));
        return items_;
    }
    SessionReadGate listingGate;

    // --- Details ---
    void setDetails(const CullableRef& ref, std::optional<CullableDetails> details)
    {
        std::lock_guard lock(mutex_);
        details_[ref] = std::move(details);
        detailErrors_.erase(ref);
    }
    void failDetails(const CullableRef& ref, std::exception_ptr error)
    {
        std::lock_guard lock(mutex_);
        detailErrors_[ref] = std::move(error);
    }
    int detailReadCount() const
    {
        std::lock_guard lock(mutex_);
        return detailReadCount_;
    }
    std::optional<CullableDetails> loadDetails(const CullableRef& ref, ImageAssetPreference,
                                               std::stop_token stop) override
    {
        requireOwn(ref);
        detailGate.pass(stop);
        std::lock_guard lock(mutex_);
        ++detailReadCount_;
        if (const auto error = detailErrors_.find(ref); error != detailErrors_.end())
            std::rethrow_exception(error->second);
        const auto found = details_.find(ref);
        return found == details_.end() ? std::nullopt : found->second;
    }
    SessionReadGate detailGate;

    // Every request gets a small grey image.
    std::optional<ImageRendition> loadImages(const ImageReadRequest& request, std::stop_token) override
    {
        requireOwn(request.cullable);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::gray);
        return ImageRendition{request.cullable, request.target, image, std::nullopt};
    }

    // Cached and locally available details: the same table.
    MediaEndpointReadBatch<CullableDetails> loadCachedDetails(const std::vector<CullableRef>& refs,
                                                              ImageAssetPreference, std::stop_token) override
    {
        std::lock_guard lock(mutex_);
        ++cachedReadCount_;
        MediaEndpointReadBatch<CullableDetails>::ValuesByRef values;
        MediaEndpointReadBatch<CullableDetails>::FailuresByRef failures;
        for (const auto& ref : refs) {
            if (cachedFailures.contains(ref))
                failures.insert_or_assign(ref, cachedFailures.at(ref));
            else if (const auto found = details_.find(ref); found != details_.end() && found->second)
                values.insert_or_assign(ref, *found->second);
        }
        return MediaEndpointReadBatch<CullableDetails>::assemble(refs, std::move(values), std::move(failures));
    }
    std::unordered_map<CullableRef, MediaEndpointReadError> cachedFailures;
    int cachedReadCount() const
    {
        std::lock_guard lock(mutex_);
        return cachedReadCount_;
    }
    std::optional<CullableDetails> loadLocallyAvailableDetails(const CullableRef& ref, ImageAssetPreference,
                                                               std::stop_token) override
    {
        std::lock_guard lock(mutex_);
        const auto found = localDetails.find(ref);
        return found == localDetails.end() ? std::nullopt : std::optional<CullableDetails>(found->second);
    }
    std::unordered_map<CullableRef, CullableDetails> localDetails;

    // --- Change signals ---
    ChannelReceiver<MediaEndpointChangeSignal> changeSignals() override { return signals_.subscribe(); }
    void sendSignal(const MediaEndpointChangeSignal& signal) { signals_.yield(signal); }
    void finishSignals() { signals_.finish(); }
    // Whether every signal stream handed out has ended (its reader gone).
    bool signalStreamsEnded() const { return signals_.allTerminated(); }

    // --- Connection ---
    MediaEndpointConnectionState loadConnectionState(std::stop_token) override
    {
        std::lock_guard lock(mutex_);
        return connection_;
    }
    ChannelReceiver<MediaEndpointConnectionState> connectionChanges() override
    {
        return connectionChanges_.subscribe();
    }
    void setConnection(const MediaEndpointConnectionState& state)
    {
        {
            std::lock_guard lock(mutex_);
            connection_ = state;
        }
        connectionChanges_.yield(state);
    }
    void finishConnectionChanges() { connectionChanges_.finish(); }

    // --- Asset summaries ---
    void setSummary(const Cullable& cullable)
    {
        std::lock_guard lock(mutex_);
        summaries_.insert_or_assign(cullable.ref, cullable);
    }
    // The summary read with this number (1 = the first) throws `error`.
    void failSummaryRead(int number, std::exception_ptr error)
    {
        std::lock_guard lock(mutex_);
        summaryFailures_[number] = std::move(error);
    }
    std::vector<CullableRef> refsNeedingAssetSummaries(const std::vector<Cullable>& cullables, std::stop_token) override
    {
        std::vector<CullableRef> refs;
        for (const auto& cullable : cullables)
            refs.push_back(cullable.ref);
        return refs;
    }
    MediaEndpointReadBatch<Cullable> loadAssetSummaries(const std::vector<CullableRef>& refs,
                                                        std::stop_token stop) override
    {
        int number = 0;
        {
            std::lock_guard lock(mutex_);
            number = ++summaryReadCount_;
            ++summaryReadsInFlight_;
            maxSummaryReadsInFlight_ = std::max(maxSummaryReadsInFlight_, summaryReadsInFlight_);
            summaryBatchSizes_.push_back(int(refs.size()));
        }
        struct InFlight {
            SessionTestEndpoint& endpoint;
            ~InFlight()
            {
                std::lock_guard lock(endpoint.mutex_);
                --endpoint.summaryReadsInFlight_;
            }
        } inFlight{*this};
        summaryGate.pass(stop);
        std::lock_guard lock(mutex_);
        if (const auto failure = summaryFailures_.find(number); failure != summaryFailures_.end())
            std::rethrow_exception(failure->second);
        MediaEndpointReadBatch<Cullable>::ValuesByRef values;
        for (const auto& ref : refs) {
            if (const auto found = summaries_.find(ref); found != summaries_.end())
                values.insert_or_assign(ref, found->second);
        }
        return MediaEndpointReadBatch<Cullable>::assemble(refs, std::move(values), {});
    }
    SessionReadGate summaryGate;
    int maxSummaryReadsInFlight() const
    {
        std::lock_guard lock(mutex_);
        return maxSummaryReadsInFlight_;
    }
    std::vector<int> summaryBatchSizes() const
    {
        std::lock_guard lock(mutex_);
        return summaryBatchSizes_;
    }

    bool answersInterfaceQuery(const MediaEndpointInterfaceQuery& query) const override
    {
        if (query.is<WatchableMediaEndpoint>())
            return watchable;
        if (query.is<ConnectionReportingMediaEndpoint>())
            return reportsConnection;
        if (query.is<AssetSummaryHydratingMediaEndpoint>())
            return hydratesSummaries;
        if (query.is<CachedDetailsMediaEndpoint>())
            return cachesDetails;
        if (query.is<LocallyAvailableDetailsMediaEndpoint>())
            return hasLocalDetails;
        return MediaEndpoint::answersInterfaceQuery(query);
    }

private:
    mutable std::mutex mutex_;
    std::vector<Cullable> items_;
    std::exception_ptr listingError_;
    int listingCount_ = 0;
    std::unordered_map<CullableRef, std::optional<CullableDetails>> details_;
    std::unordered_map<CullableRef, std::exception_ptr> detailErrors_;
    int detailReadCount_ = 0;
    int cachedReadCount_ = 0;
    SessionTestBroadcast<MediaEndpointChangeSignal> signals_;
    MediaEndpointConnectionState connection_;
    SessionTestBroadcast<MediaEndpointConnectionState> connectionChanges_;
    std::unordered_map<CullableRef, Cullable> summaries_;
    std::unordered_map<int, std::exception_ptr> summaryFailures_;
    int summaryReadCount_ = 0;
    int summaryReadsInFlight_ = 0;
    int maxSummaryReadsInFlight_ = 0;
    std::vector<int> summaryBatchSizes_;
};

// An item of the test endpoint named `name` with one JPEG of `size` bytes.
inline Cullable sessionTestItem(const QString& name, std::optional<qint64> size = 1000, bool locked = false)
{
    Cullable cullable;
    cullable.ref = CullableRef{vantrel::test::testEndpoint, QStringLiteral("file:///photos/") + name + ".jpg"};
    cullable.baseName = name;
    MediaAsset asset(MediaAssetRef{cullable.ref.endpointID, cullable.ref.rawValue}, MediaAssetKind::processed,
                     name + ".jpg", QStringLiteral("jpg"), size, locked);
    cullable.assets.push_back(asset);
    return cullable;
}

// Details of `ref` with a rating.
inline CullableDetails sessionTestDetails(const CullableRef& ref, std::optional<std::int64_t> rating)
{
    CullableDetails details;
    details.ref = ref;
    CullableMetadata metadata;
    metadata.ref = ref;
    metadata.payload.workflow.rating = rating;
    details.metadata = metadata;
    return details;
}

// The ref of each item, in order.
inline std::vector<CullableRef> itemRefs(const std::vector<SessionCullable>& items)
{
    std::vector<CullableRef> refs;
    refs.reserve(items.size());
    for (const auto& item : items)
        refs.push_back(item.cullable.ref);
    return refs;
}

// The receiver's next value, waiting at most `timeout`.
template <typename T>
std::optional<T> nextWithin(ChannelReceiver<T>& receiver, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    std::stop_source expiry;
    std::jthread timer([&expiry, timeout](std::stop_token cancelled) {
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        never.wait_for(lock, cancelled, timeout, [] { return false; });
        expiry.request_stop();
    });
    auto value = receiver.next(expiry.get_token());
    timer.request_stop();
    return value;
}

// Waits (a few seconds at most) until `condition` holds.
inline bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace kestrum::test
