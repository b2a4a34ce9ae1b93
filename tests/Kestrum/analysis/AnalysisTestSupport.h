#pragma once

// An analyzer whose runs a test can hold and inspect, and a way to read a
// whole analysis stream.

#include "Kestrum/analysis/ImageAnalysisUpdate.h"
#include "Kestrum/analysis/ImageAnalyzing.h"
#include "Kestrum/core/Channel.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrum::test {

class ScriptedAnalyzer : public ImageAnalyzing {
public:
    struct Call {
        QSize imageSize;
        ImageAnalysisKinds kinds;
    };

    ImageAnalysisResults analyze(const QImage& image, const ImageAnalysisKinds& analyses, qint64, qint64) const override
    {
        {
            std::unique_lock lock(mutex_);
            calls_.push_back({image.size(), analyses});
            ++running_;
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::seconds(10), [&] { return !holding_; });
            --running_;
            changed_.notify_all();
        }
        ImageAnalysisResults results;
        QImage mask(4, 4, QImage::Format_RGBA8888_Premultiplied);
        mask.fill(0);
        for (const auto& kind : analyses) {
            switch (kind.kind()) {
            case ImageAnalysisKind::Case::histogram:
                results.histogram = HistogramData::empty();
                break;
            case ImageAnalysisKind::Case::exposureWarning:
                results.exposureWarningMask = mask;
                break;
            case ImageAnalysisKind::Case::focusPeaking:
                results.focusPeakingMask = mask;
                break;
            case ImageAnalysisKind::Case::subjectDetection:
                results.subjectDetection = SubjectDetectionResult{};
                break;
            }
        }
        return results;
    }

    void hold()
    {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }
    bool waitForRunning(int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return running_ >= count; });
    }
    std::vector<Call> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool holding_ = false;
    mutable int running_ = 0;
    mutable std::vector<Call> calls_;
};

// Every element of the stream until it ends (at most 5 seconds).
inline std::vector<ImageAnalysisUpdateResult> drainAnalysisStream(ChannelReceiver<ImageAnalysisUpdateResult>& stream)
{
    std::stop_source expiry;
    std::jthread timer([&expiry](std::stop_token cancelled) {
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        never.wait_for(lock, cancelled, std::chrono::seconds(5), [] { return false; });
        expiry.request_stop();
    });
    std::vector<ImageAnalysisUpdateResult> all;
    while (auto element = stream.next(expiry.get_token()))
        all.push_back(std::move(*element));
    return all;
}

inline bool isUpdate(const ImageAnalysisUpdateResult& element, ImageAnalysisUpdate::Kind kind,
                     const ImageAnalysisResults& results)
{
    const auto* update = std::get_if<ImageAnalysisUpdate>(&element);
    return update && update->kind == kind && update->results == results;
}

template <typename Error> bool isError(const ImageAnalysisUpdateResult& element)
{
    const auto* error = std::get_if<std::exception_ptr>(&element);
    if (!error)
        return false;
    try {
        std::rethrow_exception(*error);
    } catch (const Error&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace kestrum::test
