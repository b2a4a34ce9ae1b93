#pragma once

// Support for the tests of a session's detail hydration and bookkeeping: an
// endpoint that also reads details in bulk (optionally reporting progress)
// and lightweight details, a capture of the session's log lines, and access
// to the session's bookkeeping members.

#include "tests/Kestrum/session/SessionTestEndpoint.h"

#include "Kestrum/endpoint/LightweightDetailsHydratingMediaEndpoint.h"
#include "Kestrum/endpoint/ProgressReportingBulkDetailsMediaEndpoint.h"
#include "Kestrum/session/MediaSession.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <mutex>

namespace kestrum {

// The session's bookkeeping members, each called with the session's lock
// held as the session itself does, and its stored state.
class MediaSessionBookkeepingAccess {
public:
    using Generations = std::unordered_map<CullableRef, std::int64_t>;

    explicit MediaSessionBookkeepingAccess(MediaSession& session) : session_(session) {}

    Generations applyOptimisticMetadataUpdates(const std::vector<MetadataUpdate>& updates,
                                               const std::unordered_set<CullableRef>& refs)
    {
        std::lock_guard lock(session_.mutex_);
        return session_.applyOptimisticMetadataUpdates(updates, refs);
    }
    void settlePendingMutations(const std::vector<CullableRef>& refs, const Generations& generations,
                                bool updateStatistics)
    {
        std::lock_guard lock(session_.mutex_);
        session_.settlePendingMutations(refs, generations, updateStatistics);
    }
    std::optional<MediaStatisticsBaseline> statisticsBaseline(const std::unordered_set<CullableRef>& refs)
    {
        std::lock_guard lock(session_.mutex_);
        return session_.statisticsBaseline(refs);
    }
    void updateStatistics(const std::optional<MediaStatisticsBaseline>& baseline)
    {
        std::lock_guard lock(session_.mutex_);
        session_.updateStatistics(baseline);
    }
    void applyReadDetails(const MediaEndpointReadBatch<CullableDetails>& batch, const std::vector<CullableRef>& refs,
                          bool recordFailures, bool updateStatistics)
    {
        std::lock_guard lock(session_.mutex_);
        session_.applyReadDetails(batch, refs, recordFailures, updateStatistics);
    }
    int replaceLoadedCullables(const std::unordered_map<CullableRef, Cullable>& summaries, bool updateStatistics)
    {
        std::lock_guard lock(session_.mutex_);
        return session_.replaceLoadedCullables(summaries, updateStatistics);
    }
    std::optional<SessionCullable> applyItemDetails(const CullableDetails& details, const CullableRef& ref)
    {
        std::lock_guard lock(session_.mutex_);
        return session_.applyItemDetails(details, ref);
    }
    void recordDetailReadFailure(const CullableRef& ref, const MediaEndpointReadError& error)
    {
        std::lock_guard lock(session_.mutex_);
        session_.recordDetailReadFailure(ref, error);
    }
    MediaSessionReadFailure makeReadFailure(MediaSessionReadContext context, const std::exception_ptr& error)
    {
        std::lock_guard lock(session_.mutex_);
        return session_.makeReadFailure(context, error);
    }
    MediaEndpointReadBatch<CullableDetails> readDetailsInBulk(const std::vector<CullableRef>& refs,
                                                              const std::optional<QString>& runID, int concurrency,
                                                              const MediaDetailsHydrationProgressHandler& progress = {},
                                                              std::stop_token stop = {})
    {
        std::unique_lock lock(session_.mutex_);
        return session_.readDetailsInBulk(lock, refs, ImageAssetPreference::rawThenProcessed, runID,
                                          QStringLiteral("test"), concurrency, progress, stop);
    }
    void refreshDetailsAfterMetadataWrite(const std::vector<CullableRef>& refs,
                                          const std::unordered_set<CullableRef>& loadedRefs,
                                          const std::optional<Generations>& matching, bool updateStatistics,
                                          std::stop_token stop = {})
    {
        std::unique_lock lock(session_.mutex_);
        session_.refreshDetailsAfterMetadataWrite(lock, refs, loadedRefs, ImageAssetPreference::rawThenProcessed,
                                                  matching, updateStatistics, stop);
    }
    // Makes `items` the loaded items (repeated refs allowed).
    void setLoaded(std::vector<SessionCullable> items)
    {
        std::lock_guard lock(session_.mutex_);
        session_.loadedCullables_ = std::move(items);
        session_.rebuildLoadedIndex();
    }
    std::optional<std::size_t> loadedIndex(const CullableRef& ref)
    {
        std::lock_guard lock(session_.mutex_);
        return session_.loadedIndex(ref);
    }
    std::vector<SessionCullable> loaded()
    {
        std::lock_guard lock(session_.mutex_);
        return session_.loadedCullables_;
    }
    std::unordered_set<CullableRef> staleRefs()
    {
        std::lock_guard lock(session_.mutex_);
        return session_.staleDetailRefs_;
    }
    std::unordered_set<CullableRef> metadataOnlyStaleRefs()
    {
        std::lock_guard lock(session_.mutex_);
        return session_.metadataOnlyStaleDetailRefs_;
    }
    std::unordered_map<CullableRef, MediaEndpointReadError> failures()
    {
        std::lock_guard lock(session_.mutex_);
        return session_.detailReadFailures_;
    }
    std::unordered_map<CullableRef, PendingMetadataMutation> pending()
    {
        std::lock_guard lock(session_.mutex_);
        return session_.pendingMetadataMutations_;
    }
    MediaEndpointConnectionState storedConnectionState()
    {
        std::lock_guard lock(session_.mutex_);
        return session_.currentConnectionState_;
    }

private:
    MediaSession& session_;
};

namespace test {

// A session test endpoint that also reads details in bulk and lightweight
// details. The bulk read answers from the same table as the single-item
// read, one item after the other; lightweight details come from a table of
// their own.
class HydrationTestEndpoint : public SessionTestEndpoint,
                              public ProgressReportingBulkDetailsMediaEndpoint,
                              public LightweightDetailsHydratingMediaEndpoint {
public:
    explicit HydrationTestEndpoint(MediaEndpointKind kind = MediaEndpointKind::filesystem) : SessionTestEndpoint(kind)
    {
    }

    bool readsInBulk = true;
    bool reportsBulkProgress = true;
    bool hydratesLightweight = true;

    using ProgressReportingBulkDetailsMediaEndpoint::loadDetails;

    // The single-item read, counting the reads in flight.
    std::optional<CullableDetails> loadDetails(const CullableRef& ref, ImageAssetPreference assetPreference,
                                               std::stop_token stop) override
    {
        {
            std::lock_guard lock(mutex_);
            ++itemReadsInFlight_;
            maxItemReadsInFlight_ = std::max(maxItemReadsInFlight_, itemReadsInFlight_);
        }
        struct Leaving {
            HydrationTestEndpoint& endpoint;
            ~Leaving()
            {
                std::lock_guard lock(endpoint.mutex_);
                --endpoint.itemReadsInFlight_;
            }
        } leaving{*this};
        return SessionTestEndpoint::loadDetails(ref, assetPreference, stop);
    }
    int maxItemReadsInFlight() const
    {
        std::lock_guard lock(mutex_);
        return maxItemReadsInFlight_;
    }

    MediaEndpointReadBatch<CullableDetails> loadDetails(const std::vector<CullableRef>& refs,
                                                        ImageAssetPreference assetPreference,
                                                        std::stop_token stop) override
    {
        return bulkRead(refs, assetPreference, {}, stop);
    }
    MediaEndpointReadBatch<CullableDetails> loadDetails(const std::vector<CullableRef>& refs,
                                                        ImageAssetPreference assetPreference,
                                                        const BulkDetailsProgressHandler& progress,
                                                        std::stop_token stop) override
    {
        return bulkRead(refs, assetPreference, progress, stop);
    }
    // Every bulk read throws `error` from now on.
    void failBulkReads(std::exception_ptr error)
    {
        std::lock_guard lock(mutex_);
        bulkError_ = std::move(error);
    }
    std::vector<std::vector<CullableRef>> bulkReads() const
    {
        std::lock_guard lock(mutex_);
        return bulkReads_;
    }
    // Holds bulk reads before they begin.
    SessionReadGate bulkGate;

    void setLightweightDetails(const CullableRef& ref, const CullableDetails& details)
    {
        std::lock_guard lock(mutex_);
        lightweight_.insert_or_assign(ref, details);
    }
    void failLightweightDetails(const CullableRef& ref, const MediaEndpointReadError& error)
    {
        std::lock_guard lock(mutex_);
        lightweightFailures_.insert_or_assign(ref, error);
    }
    void failLightweightReads(std::exception_ptr error)
    {
        std::lock_guard lock(mutex_);
        lightweightError_ = std::move(error);
    }
    std::vector<std::vector<CullableRef>> lightweightReads() const
    {
        std::lock_guard lock(mutex_);
        return lightweightReads_;
    }
    MediaEndpointReadBatch<CullableDetails> loadLightweightDetails(const std::vector<CullableRef>& refs,
                                                                   std::stop_token stop) override
    {
        lightweightGate.pass(stop);
        std::lock_guard lock(mutex_);
        lightweightReads_.push_back(refs);
        if (lightweightError_)
            std::rethrow_exception(lightweightError_);
        MediaEndpointReadBatch<CullableDetails>::ValuesByRef values;
        MediaEndpointReadBatch<CullableDetails>::FailuresByRef failures;
        for (const auto& ref : refs) {
            if (const auto failure = lightweightFailures_.find(ref); failure != lightweightFailures_.end())
                failures.insert_or_assign(ref, failure->second);
            else if (const auto found = lightweight_.find(ref); found != lightweight_.end())
                values.insert_or_assign(ref, found->second);
        }
        return MediaEndpointReadBatch<CullableDetails>::assemble(refs, std::move(values), std::move(failures));
    }
    SessionReadGate lightweightGate;

    bool answersInterfaceQuery(const MediaEndpointInterfaceQuery& query) const override
    {
        if (query.is<BulkDetailsMediaEndpoint>())
            return readsInBulk;
        if (query.is<ProgressReportingBulkDetailsMediaEndpoint>())
            return readsInBulk && reportsBulkProgress;
        if (query.is<LightweightDetailsHydratingMediaEndpoint>())
            return hydratesLightweight;
        return SessionTestEndpoint::answersInterfaceQuery(query);
    }

private:
    MediaEndpointReadBatch<CullableDetails> bulkRead(const std::vector<CullableRef>& refs,
                                                     ImageAssetPreference assetPreference,
                                                     const BulkDetailsProgressHandler& progress, std::stop_token stop)
    {
        bulkGate.pass(stop);
        {
            std::lock_guard lock(mutex_);
            bulkReads_.push_back(refs);
            if (bulkError_)
                std::rethrow_exception(bulkError_);
        }
        MediaEndpointReadBatch<CullableDetails>::ValuesByRef values;
        MediaEndpointReadBatch<CullableDetails>::FailuresByRef failures;
        qint64 completed = 0;
        for (const auto& ref : refs) {
            try {
                if (auto details = SessionTestEndpoint::loadDetails(ref, assetPreference, stop))
                    values.insert_or_assign(ref, std::move(*details));
            } catch (const MediaEndpointReadError& error) {
                failures.insert_or_assign(ref, error);
            }
            ++completed;
            if (progress)
                progress(BulkDetailsReadProgress{completed, qint64(refs.size()), qint64(values.size()),
                                                 qint64(failures.size())});
        }
        return MediaEndpointReadBatch<CullableDetails>::assemble(refs, std::move(values), std::move(failures));
    }

    mutable std::mutex mutex_;
    int itemReadsInFlight_ = 0;
    int maxItemReadsInFlight_ = 0;
    std::exception_ptr bulkError_;
    std::vector<std::vector<CullableRef>> bulkReads_;
    std::unordered_map<CullableRef, CullableDetails> lightweight_;
    std::unordered_map<CullableRef, MediaEndpointReadError> lightweightFailures_;
    std::exception_ptr lightweightError_;
    std::vector<std::vector<CullableRef>> lightweightReads_;
};

// Collects the lines the session writes to its log category while alive.
class SessionLogCapture {
public:
    SessionLogCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("com.brenvik.kestrumv2.MediaSession.info=true"));
        current() = this;
        previous_ = qInstallMessageHandler(&SessionLogCapture::handle);
    }
    ~SessionLogCapture()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
        QLoggingCategory::setFilterRules({});
    }
    SessionLogCapture(const SessionLogCapture&) = delete;
    SessionLogCapture& operator=(const SessionLogCapture&) = delete;

    std::vector<QString> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // The lines that start with `prefix`.
    std::vector<QString> linesStartingWith(const QString& prefix) const
    {
        std::vector<QString> found;
        for (const auto& line : lines()) {
            if (line.startsWith(prefix))
                found.push_back(line);
        }
        return found;
    }

private:
    static SessionLogCapture*& current()
    {
        static SessionLogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        auto* capture = current();
        if (!capture || QLatin1String(context.category) != QLatin1String("com.brenvik.kestrumv2.MediaSession"))
            return;
        std::lock_guard lock(capture->mutex_);
        capture->lines_.push_back(message);
    }

    mutable std::mutex mutex_;
    std::vector<QString> lines_;
    QtMessageHandler previous_ = nullptr;
};

// A write policy for updates that are only recorded, never written.
inline XMPWritePolicy hydrationTestWritePolicy()
{
    return XMPWritePolicy(XMPWritePlacement::sidecar, XMPWritePlacement::sidecar, XMPWritePlacement::sidecar, true,
                          false);
}

// The count of `key` in a statistics histogram (0 when absent).
template <typename Histogram, typename Key> std::int64_t histogramCount(const Histogram& histogram, const Key& key)
{
    const auto found = histogram.find(key);
    return found == histogram.end() ? 0 : found->second;
}

// `line` with its run identifier and elapsed time replaced by fixed marks,
// so that whole lines can be compared.
inline QString withoutRunAndTime(QString line)
{
    line.replace(QRegularExpression(QStringLiteral("run=[0-9A-F]{8}")), QStringLiteral("run=RUN"));
    line.replace(QRegularExpression(QStringLiteral("totalMS=[0-9]+\\.[0-9]")), QStringLiteral("totalMS=T"));
    return line;
}

// Details of `ref` with a rating and the camera model `model` in complete
// EXIF data.
inline CullableDetails hydrationTestDetails(const CullableRef& ref, std::optional<std::int64_t> rating,
                                            const QString& model = QStringLiteral("Camera"))
{
    CullableDetails details = sessionTestDetails(ref, rating);
    MediaAssetEXIFData exif;
    exif.data.model = model;
    details.exif = exif;
    return details;
}

// Applies complete details rated `rating` to the loaded items among `refs`,
// as a finished read would.
inline void applyTestDetails(MediaSessionBookkeepingAccess& access, const std::vector<CullableRef>& refs,
                             std::int64_t rating)
{
    MediaEndpointReadBatch<CullableDetails>::ValuesByRef values;
    for (const auto& ref : refs)
        values.emplace(ref, hydrationTestDetails(ref, rating));
    access.applyReadDetails(MediaEndpointReadBatch<CullableDetails>::assemble(refs, values, {}), refs, true, true);
}

} // namespace test
} // namespace kestrum
