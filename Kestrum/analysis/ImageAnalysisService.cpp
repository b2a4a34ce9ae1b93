#include "Kestrum/analysis/ImageAnalysisService.h"

#include "Kestrum/analysis/PipelineImageAnalyzer.h"
#include "Kestrum/core/CancellationError.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditionservice/ImageRenditionService.h"

#include <algorithm>

namespace kestrum {

ImageAnalysisService::ImageAnalysisService() : ImageAnalysisService(std::make_shared<PipelineImageAnalyzer>())
{
}

ImageAnalysisService::ImageAnalysisService(std::shared_ptr<const ImageAnalyzing> analyzer)
    : analyzer_(std::move(analyzer))
{
}

ImageAnalysisService::~ImageAnalysisService()
{
    std::map<quint64, ServiceThread> running;
    {
        std::lock_guard lock(threadsMutex_);
        isShuttingDown_ = true;
        running = std::move(threads_);
        threads_.clear();
    }
    for (auto& [id, entry] : running)
        entry.stop.request_stop();
    for (auto& [id, entry] : running) {
        if (entry.thread.joinable())
            entry.thread.join();
    }
}

std::shared_ptr<ImageAnalysisService> ImageAnalysisService::shared()
{
    static const auto service = std::make_shared<ImageAnalysisService>();
    return service;
}

void ImageAnalysisService::setCacheByteLimit(qint64 byteLimit)
{
    std::lock_guard lock(mutex_);
    analysisResultCache_.setByteLimit(byteLimit);
}

ImageAnalysisResults ImageAnalysisService::cachedResults(const ImageAnalysisRequest& request,
                                                         const ImageAnalysisSourceFingerprint& fingerprint)
{
    std::lock_guard lock(mutex_);
    return lookUpCachedResults(request.analyses, SourceKey::of(request, fingerprint), nullptr);
}

ChannelReceiver<ImageAnalysisUpdateResult>
ImageAnalysisService::analysisUpdates(const ImageAnalysisRequest& request,
                                      const ImageAnalysisSourceFingerprint& fingerprint,
                                      std::optional<QImage> sourceImage, std::shared_ptr<MediaEndpoint> endpoint,
                                      std::shared_ptr<ImageRenditionService> renditionService)
{
    auto [sender, receiver] = makeChannel<ImageAnalysisUpdateResult>(ChannelBuffering::unbounded());
    std::stop_source stop;
    sender.setOnTermination([stop](ChannelTermination how) mutable {
        if (how == ChannelTermination::cancelled)
            stop.request_stop();
    });
    auto arguments = std::make_shared<const AnalysisArguments>(AnalysisArguments{
        request, fingerprint, std::move(sourceImage), std::move(endpoint), std::move(renditionService)});
    const bool started = startThread(
        [this, arguments, sender](std::stop_token token) {
            runAnalysis(*arguments, sender, token);
            sender.finish();
        },
        stop);
    if (!started) {
        sender.yield(std::make_exception_ptr(CancellationError()));
        sender.finish();
    }
    return std::move(receiver);
}

void ImageAnalysisService::invalidateAnalyses(const std::vector<CullableRef>& refs)
{
    if (refs.empty())
        return;
    const QSet<CullableRef> items(refs.begin(), refs.end());
    std::vector<std::stop_source> cancelled;
    {
        std::lock_guard lock(mutex_);
        analysisResultCache_.removeValues(
            [&](const AnalysisCacheKey& key) { return items.contains(key.source.fingerprint.cullable); });
        for (auto entry = inFlightAnalyses_.begin(); entry != inFlightAnalyses_.end();) {
            if (items.contains(entry->first.source.fingerprint.cullable)) {
                cancelled.push_back(entry->second.job->stop);
                entry = inFlightAnalyses_.erase(entry);
            } else {
                ++entry;
            }
        }
    }
    for (auto& stop : cancelled)
        stop.request_stop();
}

void ImageAnalysisService::removeAllAnalyses()
{
    std::vector<std::stop_source> cancelled;
    {
        std::lock_guard lock(mutex_);
        analysisResultCache_.removeAll();
        for (auto& [key, entry] : inFlightAnalyses_)
            cancelled.push_back(entry.job->stop);
        inFlightAnalyses_.clear();
    }
    for (auto& stop : cancelled)
        stop.request_stop();
}

ImageAnalysisService::Counts ImageAnalysisService::counts() const
{
    std::lock_guard lock(mutex_);
    Counts counts;
    counts.inFlightAnalyses = inFlightAnalyses_.size();
    for (const auto& [key, entry] : inFlightAnalyses_)
        counts.inFlightWaiters += std::size_t(entry.waiters.size());
    counts.cachedResults = analysisResultCache_.count();
    counts.cachedCost = analysisResultCache_.totalCost();
    counts.analysesStarted = analysesStarted_;
    return counts;
}

void ImageAnalysisService::runAnalysis(const AnalysisArguments& arguments, const UpdateSender& sender,
                                       const std::stop_token& stop)
{
    const ImageAnalysisRequest& request = arguments.request;
    const bool wantsSubjects = request.analyses.contains(ImageAnalysisKind::subjectDetection());
    if (request.analyses.empty() || request.maxDimension < 1 ||
        (wantsSubjects && request.subjectDetectionMaxDimension < 1)) {
        sender.yield(ImageAnalysisUpdate::completed({}));
        return;
    }

    std::unique_lock lock(mutex_);
    const SourceKey source = SourceKey::of(request, arguments.fingerprint);
    ImageAnalysisKinds missingKinds;
    const ImageAnalysisResults cached = lookUpCachedResults(request.analyses, source, &missingKinds);
    if (!cached.isEmpty())
        sender.yield(ImageAnalysisUpdate::cached(cached));
    if (missingKinds.empty()) {
        sender.yield(ImageAnalysisUpdate::completed(cached));
        return;
    }

    const AnalysisWorkKey workKey{source, missingKinds};
    const QUuid waiter = QUuid::createUuid();
    QUuid inFlightID;
    std::shared_ptr<AnalysisJob> job;
    if (const auto running = inFlightAnalyses_.find(workKey); running != inFlightAnalyses_.end()) {
        running->second.waiters.insert(waiter);
        inFlightID = running->second.id;
        job = running->second.job;
    } else {
        qint64 dimension = request.maxDimension;
        if (missingKinds.contains(ImageAnalysisKind::subjectDetection()))
            dimension = std::max(request.maxDimension, request.subjectDetectionMaxDimension);
        job = std::make_shared<AnalysisJob>();
        inFlightID = QUuid::createUuid();
        inFlightAnalyses_.emplace(workKey, InFlightAnalysis{inFlightID, job, {waiter}});
        ++analysesStarted_;
        lock.unlock();
        const bool started = startThread(
            [this, arguments, missingKinds, dimension, job](std::stop_token jobStop) {
                ImageAnalysisResults results;
                std::exception_ptr error;
                try {
                    results = analysisJob(arguments, missingKinds, dimension, jobStop);
                } catch (...) {
                    error = std::current_exception();
                }
                {
                    std::lock_guard finished(mutex_);
                    job->finished = true;
                    job->results = std::move(results);
                    job->error = error;
                }
                job->done.notify_all();
            },
            job->stop);
        lock.lock();
        if (!started) {
            job->finished = true;
            job->error = std::make_exception_ptr(CancellationError());
            job->done.notify_all();
        }
    }

    // The stream's consumer going away takes this waiter off the
    // computation at once; the wait itself lasts until the computation ends.
    lock.unlock();
    std::optional<std::stop_callback<std::function<void()>>> onCancel;
    onCancel.emplace(stop, std::function<void()>([this, waiter, workKey, inFlightID] {
                         std::optional<std::stop_source> cancel;
                         {
                             std::lock_guard guard(mutex_);
                             cancel = cancelWaiter(waiter, workKey, inFlightID);
                         }
                         if (cancel)
                             cancel->request_stop();
                     }));
    lock.lock();
    job->done.wait(lock, [&] { return job->finished; });
    finishWaiter(waiter, workKey, inFlightID);
    std::optional<ImageAnalysisUpdateResult> outcome;
    if (job->error) {
        outcome = job->error;
    } else if (stop.stop_requested()) {
        outcome = std::make_exception_ptr(CancellationError());
    } else {
        storeResults(job->results, missingKinds, source);
        outcome = ImageAnalysisUpdate::completed(cached.merging(job->results));
    }
    lock.unlock();
    onCancel.reset();
    sender.yield(std::move(*outcome));
}

ImageAnalysisResults ImageAnalysisService::analysisJob(const AnalysisArguments& arguments,
                                                       const ImageAnalysisKinds& missingKinds, qint64 analysisDimension,
                                                       const std::stop_token& stop) const
{
    checkCancellation(stop);
    const ImageAnalysisRequest& request = arguments.request;
    QImage image;
    const auto& given = arguments.sourceImage;
    if (given && std::max<qint64>(given->width(), given->height()) >= analysisDimension) {
        image = *given;
    } else {
        if (!arguments.renditionService)
            return {};
        const ImageReadRequest readRequest{request.cullable, ImageRenditionTarget::analysis(analysisDimension),
                                           request.preferences};
        auto rendition = arguments.renditionService->image(readRequest, arguments.endpoint,
                                                           ImageRenditionRequestPriority::background, stop);
        if (!rendition)
            return {};
        checkCancellation(stop);
        image = std::move(rendition->image);
    }
    ImageAnalysisResults results =
        analyzer_->analyze(image, missingKinds, request.maxDimension, request.subjectDetectionMaxDimension);
    checkCancellation(stop);
    return results;
}

std::optional<std::stop_source> ImageAnalysisService::cancelWaiter(const QUuid& waiter, const AnalysisWorkKey& workKey,
                                                                   const QUuid& inFlightID)
{
    const auto entry = inFlightAnalyses_.find(workKey);
    if (entry == inFlightAnalyses_.end() || entry->second.id != inFlightID || !entry->second.waiters.remove(waiter))
        return std::nullopt;
    if (!entry->second.waiters.isEmpty())
        return std::nullopt;
    std::stop_source stop = entry->second.job->stop;
    inFlightAnalyses_.erase(entry);
    return stop;
}

void ImageAnalysisService::finishWaiter(const QUuid& waiter, const AnalysisWorkKey& workKey, const QUuid& inFlightID)
{
    const auto entry = inFlightAnalyses_.find(workKey);
    if (entry == inFlightAnalyses_.end() || entry->second.id != inFlightID || !entry->second.waiters.remove(waiter))
        return;
    if (entry->second.waiters.isEmpty())
        inFlightAnalyses_.erase(entry);
}

void ImageAnalysisService::storeResults(const ImageAnalysisResults& results, const ImageAnalysisKinds& kinds,
                                        const SourceKey& source)
{
    for (const auto& kind : kinds) {
        if (auto value = CachedAnalysisValue::from(results, kind))
            analysisResultCache_.insert(std::move(*value), AnalysisCacheKey{source, kind});
    }
}

ImageAnalysisResults ImageAnalysisService::lookUpCachedResults(const ImageAnalysisKinds& kinds, const SourceKey& source,
                                                               ImageAnalysisKinds* missingKinds)
{
    ImageAnalysisResults results;
    for (const auto& kind : kinds) {
        if (auto value = analysisResultCache_.value(AnalysisCacheKey{source, kind}))
            value->fill(results);
        else if (missingKinds)
            missingKinds->insert(kind);
    }
    return results;
}

bool ImageAnalysisService::startThread(std::function<void(std::stop_token)> work, std::stop_source stop)
{
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(threadsMutex_);
        if (isShuttingDown_)
            return false;
        for (const quint64 id : finishedThreads_) {
            if (const auto entry = threads_.find(id); entry != threads_.end()) {
                ended.push_back(std::move(entry->second.thread));
                threads_.erase(entry);
            }
        }
        finishedThreads_.clear();
        const quint64 id = nextThreadID_++;
        auto& entry = threads_[id];
        entry.stop = stop;
        entry.thread = std::thread([this, id, work = std::move(work), token = stop.get_token()] {
            work(token);
            std::lock_guard done(threadsMutex_);
            finishedThreads_.push_back(id);
        });
    }
    for (auto& thread : ended)
        thread.join();
    return true;
}

} // namespace kestrum
