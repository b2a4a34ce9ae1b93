#include "Kestrum/analysis/PipelineImageAnalyzer.h"

#include "Kestrum/analysis/ExposureWarningStep.h"
#include "Kestrum/analysis/FocusPeakingStep.h"
#include "Kestrum/analysis/HistogramStep.h"
#include "Kestrum/analysis/SubjectDetectionStep.h"
#include "Kestrum/core/EngineLoggers.h"

#include <QElapsedTimer>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace kestrum {

namespace {

QString pipelineMilliseconds(qint64 nanoseconds)
{
    return QString::asprintf("%.1f", double(nanoseconds) / 1'000'000.0);
}

// The source redrawn so that its longer side is `length`; nothing for a
// non-positive length or an image without pixels.
std::optional<QImage> pipelineScaledImage(const QImage& image, qint64 length)
{
    const qint64 longer = std::max(image.width(), image.height());
    if (longer <= 0 || length <= 0)
        return std::nullopt;
    if (length == longer)
        return image;
    const double factor = double(length) / double(longer);
    const int width = int(std::max<qint64>(1, qint64(factor * image.width())));
    const int height = int(std::max<qint64>(1, qint64(factor * image.height())));
    QImage scaled = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull())
        return std::nullopt;
    return scaled;
}

// A finished step of a pass, handed from its thread to the pass.
struct PipelineStepOutcome {
    std::type_index stepType;
    QString stepName;
    qint64 elapsedNanoseconds;
    std::any result;
};

} // namespace

PipelineImageAnalyzer::PipelineImageAnalyzer(std::shared_ptr<const SubjectDetector> subjectDetector)
    : subjectDetector_(std::move(subjectDetector))
{
}

ImageAnalysisResults PipelineImageAnalyzer::analyze(const QImage& image, const ImageAnalysisKinds& analyses,
                                                    qint64 maxDimension, qint64 subjectDetectionMaxDimension) const
{
    // The set is ordered by stable key already.
    std::vector<std::shared_ptr<const ImageAnalysisStep>> pixelSteps;
    for (const auto& kind : analyses) {
        switch (kind.kind()) {
        case ImageAnalysisKind::Case::histogram:
            pixelSteps.push_back(std::make_shared<HistogramStep>());
            break;
        case ImageAnalysisKind::Case::exposureWarning:
            pixelSteps.push_back(std::make_shared<ExposureWarningStep>());
            break;
        case ImageAnalysisKind::Case::focusPeaking:
            pixelSteps.push_back(std::make_shared<FocusPeakingStep>(*kind.focusPeakingConfig()));
            break;
        case ImageAnalysisKind::Case::subjectDetection:
            break;
        }
    }
    ImageAnalysisResults results = runPass(image, pixelSteps, maxDimension);
    if (!analyses.contains(ImageAnalysisKind::subjectDetection()))
        return results;
    const std::vector<std::shared_ptr<const ImageAnalysisStep>> subjectSteps{
        std::make_shared<SubjectDetectionStep>(subjectDetector_)};
    return results.merging(runPass(image, subjectSteps, subjectDetectionMaxDimension));
}

ImageAnalysisResults PipelineImageAnalyzer::runPass(const QImage& image,
                                                    const std::vector<std::shared_ptr<const ImageAnalysisStep>>& steps,
                                                    qint64 maxDimension)
{
    if (steps.empty())
        return {};
    QElapsedTimer passTimer;
    passTimer.start();
    ImageAnalysisRequirements requirements;
    QStringList names;
    for (const auto& step : steps) {
        requirements.insert(step->requirements());
        names << step->stepName();
    }

    ImageAnalysisContext context;
    context.originalImage = image;
    if (requirements.contains(ImageAnalysisRequirements::scaledImage) &&
        maxDimension < std::max(image.width(), image.height())) {
        auto scaled = pipelineScaledImage(image, maxDimension);
        if (!scaled) {
            qCCritical(lcImageAnalysis).noquote() << "Pipeline: failed to downsample source image";
            return {};
        }
        context.originalImage = std::move(*scaled);
    }
    qCInfo(lcImageAnalysis).noquote() << QString::asprintf(
        "Pipeline: starting %ld step(s) [%s] for %ld×%ld image", long(steps.size()), qUtf8Printable(names.join(", ")),
        long(context.originalImage.width()), long(context.originalImage.height()));

    if (requirements.contains(ImageAnalysisRequirements::pixelBuffer) ||
        requirements.contains(ImageAnalysisRequirements::grayscale)) {
        QElapsedTimer resourceTimer;
        resourceTimer.start();
        context.pixelBuffer = PixelBuffer::makeDownsampled(context.originalImage, maxDimension);
        if (!context.pixelBuffer) {
            qCCritical(lcImageAnalysis).noquote() << "Pipeline: failed to create pixel buffer";
        } else {
            if (requirements.contains(ImageAnalysisRequirements::grayscale))
                context.grayscale = GrayscaleBuffer::make(*context.pixelBuffer);
            qCInfo(lcImageAnalysis).noquote() << QString::asprintf(
                "Pipeline: resources ready in %sms — pixelBuffer %ld×%ld%s",
                qUtf8Printable(pipelineMilliseconds(resourceTimer.nsecsElapsed())), long(context.pixelBuffer->width),
                long(context.pixelBuffer->height), context.grayscale ? " + grayscale" : "");
        }
    }

    // Every step on a thread of its own; the pass files the results one at
    // a time, in the order the steps finish.
    std::mutex mutex;
    std::condition_variable finished;
    std::deque<PipelineStepOutcome> outcomes;
    ImageAnalysisResults results;
    {
        std::vector<std::jthread> running;
        running.reserve(steps.size());
        for (const auto& step : steps) {
            running.emplace_back([&, step] {
                QElapsedTimer stepTimer;
                stepTimer.start();
                std::any result = step->execute(context);
                PipelineStepOutcome outcome{step->stepType(), step->stepName(), stepTimer.nsecsElapsed(),
                                            std::move(result)};
                {
                    std::lock_guard lock(mutex);
                    outcomes.push_back(std::move(outcome));
                }
                finished.notify_one();
            });
        }
        for (std::size_t consumed = 0; consumed < steps.size(); ++consumed) {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return !outcomes.empty(); });
            PipelineStepOutcome outcome = std::move(outcomes.front());
            outcomes.pop_front();
            lock.unlock();
            const bool present = outcome.result.has_value();
            qCInfo(lcImageAnalysis).noquote() << QString::asprintf(
                "Pipeline: %s — %sms (%s)", qUtf8Printable(outcome.stepName),
                qUtf8Printable(pipelineMilliseconds(outcome.elapsedNanoseconds)), present ? "OK" : "nil");
            if (present)
                results.store(outcome.stepType, outcome.result);
        }
    }
    qCInfo(lcImageAnalysis).noquote() << QString::asprintf(
        "Pipeline: complete — %ld/%ld results in %sms", long(results.populatedCount()), long(steps.size()),
        qUtf8Printable(pipelineMilliseconds(passTimer.nsecsElapsed())));
    return results;
}

} // namespace kestrum
