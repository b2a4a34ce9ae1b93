#include "Kestrum/operations/MediaOperationRunner.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/ErrorChain.h"
#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/StagedCreationMediaEndpoint.h"
#include "Kestrum/metadata/CaptureTimestamp.h"
#include "Kestrum/operations/CreateCullableStepContext.h"
#include "Kestrum/operations/IngestSourceMaterializer.h"
#include "Kestrum/operations/IngestTemplateRequirementAnalyzer.h"
#include "Kestrum/operations/MaterializedIngestItem.h"
#include "Kestrum/operations/MediaOperation.h"
#include "Kestrum/renditions/EmbeddedJPEGExtractionError.h"
#include "Kestrum/renditions/ImageAssetPreference.h"
#include "Kestrum/templates/CullableFingerprint.h"

#include <QCoreApplication>
#include <QFuture>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace kestrum {

namespace {

using StepExecutionResult = MediaOperationRunner::StepExecutionResult;

// The text of an error as the user sees it: an engine error's message, a
// system error's description.
QString describe(const std::exception_ptr& error)
{
    return errorDescription(error);
}

// The capture time of the main file's EXIF; the RAW file's own EXIF is not
// looked at.
std::optional<CaptureTimestamp> captureTimestamp(const std::optional<CullableDetails>& details)
{
    if (!details || !details->exif)
        return std::nullopt;
    return details->exif->data.captureTimestamp();
}

// The item's RAW file among the local files: the first RAW asset decides,
// and one without an extension counts as none.
std::optional<QUrl> localRAWFile(const Cullable& cullable, const MaterializedIngestItem& materialized)
{
    const auto raw = std::find_if(cullable.assets.begin(), cullable.assets.end(),
                                  [](const MediaAsset& asset) { return asset.kind == MediaAssetKind::raw; });
    if (raw == cullable.assets.end() || !raw->fileExtension)
        return std::nullopt;
    QUrl url = materialized.localBaseURL;
    url.setPath(url.path() + QLatin1Char('.') + *raw->fileExtension);
    return url;
}

// The source fingerprint, computed while the destination works. Never
// outlives the step: awaited on success, abandoned and waited out otherwise.
class FingerprintTask {
public:
    FingerprintTask(const CreateCullableStepContext& context, const Cullable& cullable)
    {
        if (context.computesSourceFingerprint())
            future_ = CullableFingerprint::fingerprintAsync(cullable, context.assetSelection());
    }
    ~FingerprintTask()
    {
        if (future_) {
            future_->cancel();
            future_->waitForFinished();
        }
    }
    FingerprintTask(const FingerprintTask&) = delete;
    FingerprintTask& operator=(const FingerprintTask&) = delete;

    void finish(StepExecutionResult& result)
    {
        if (!future_)
            return;
        if (result.status.kind() == MediaOperationStatus::Kind::success) {
            future_->waitForFinished();
            if (!future_->isCanceled() && future_->resultCount() > 0)
                result.sourceFingerprint = future_->result();
        }
    }

private:
    std::optional<QFuture<std::optional<QString>>> future_;
};

} // namespace

MediaOperationRunner::StepExecutionResult
MediaOperationRunner::executeCreateCullable(const CreateCullableStepContext& context, const MediaOperation& operation,
                                            const IsRunCancelled& isRunCancelled, std::stop_token stop)
{
    // A cancellation may have arrived since the runner's own check.
    if (isCancelled(isRunCancelled, stop))
        return StepExecutionResult::cancelled();

    const auto& subject = operation.subject();
    const Cullable& cullable = subject.cullable();
    const auto& destinationEndpoint = context.destinationEndpoint();
    if (!destinationEndpoint || !context.materializer())
        return StepExecutionResult::failed(MediaOperationRunner::translated("Destination did not create item"), true);

    // Details: loaded again for RAW processing, else only when wanted and
    // missing.
    const bool needsDetails =
        IngestTemplateRequirementAnalyzer::requiresDetails(context.filenameTemplate(), context.subdirectoryTemplate());
    const bool wantsDetails = needsDetails || context.metadataTemplate() || context.rawProcessing();
    std::optional<CullableDetails> details = subject.details();
    try {
        if ((context.rawProcessing() || (wantsDetails && !details)) && !subject.sourceEndpoint())
            throw std::runtime_error("no source endpoint");
        if (context.rawProcessing()) {
            if (auto loaded =
                    subject.sourceEndpoint()->loadDetails(cullable.ref, ImageAssetPreference::rawThenProcessed, stop))
                details = std::move(loaded);
        } else if (wantsDetails && !details) {
            details = subject.sourceEndpoint()->loadDetails(cullable.ref, ImageAssetPreference::processedThenRaw, stop);
        }
    } catch (const CancellationError&) {
        return StepExecutionResult::cancelled();
    } catch (...) {
        return StepExecutionResult::failed(MediaOperationRunner::translated("Failed to read details"), true);
    }
    if (needsDetails && !details)
        return StepExecutionResult::skipped(MediaOperationRunner::translated("Failed to hydrate details"));
    if (isCancelled(isRunCancelled, stop))
        return StepExecutionResult::cancelled();

    // The source as local files.
    MaterializedIngestItem materialized;
    try {
        materialized =
            context.materializer()->materialize(cullable, subject.sourceEndpoint(), context.assetSelection(), stop);
    } catch (...) {
        return StepExecutionResult::skipped(MediaOperationRunner::translated("Failed to materialize source: ") +
                                            describe(std::current_exception()));
    }

    const MediaEndpointKind destinationKind = destinationEndpoint->kind();
    const bool toPhotos = destinationKind == MediaEndpointKind::applePhotos;
    const auto& rawProcessing = context.rawProcessing();
    const bool extracts =
        rawProcessing && std::holds_alternative<IngestRAWProcessing::EmbeddedJPEG>(rawProcessing->value);

    // An embedded JPEG written straight into a filesystem destination.
    if (extracts) {
        if (auto* filesystem = dynamic_cast<StagedCreationMediaEndpoint*>(destinationEndpoint.get())) {
            const auto rawFile = localRAWFile(cullable, materialized);
            if (!rawFile) {
                releaseLocalFiles(materialized.cleanup);
                return StepExecutionResult::skipped(
                    EmbeddedJPEGExtractionError::noEmbeddedJPEG(materialized.localBaseURL).message());
            }
            const auto request = makeIngestCreateRequest(operation, cullable, details, materialized, context);
            FingerprintTask fingerprint(context, cullable);
            CreateCullableResult created;
            try {
                created = filesystem->createCullableStaged(
                    request, embeddedJPEGProducer(*rawFile, captureTimestamp(details), stop));
            } catch (...) {
                releaseLocalFiles(materialized.cleanup);
                return StepExecutionResult::failed(describe(std::current_exception()), true);
            }
            releaseLocalFiles(materialized.cleanup);
            auto result = createStepResult(created, request.id(), filesystem->id());
            fingerprint.finish(result);
            return result;
        }
    }

    // RAW processing into a temporary item, or the files as they are.
    MaterializedIngestItem handed = materialized;
    if (rawProcessing) {
        try {
            if (extracts) {
                handed = extractIngestEmbeddedJPEG(materialized, cullable, captureTimestamp(details), toPhotos, stop);
            } else {
                const auto& convert = std::get<IngestRAWProcessing::Convert>(rawProcessing->value);
                handed = convertIngestRAW(materialized, cullable, convert.resolution, convert.encoding, toPhotos, stop);
            }
        } catch (...) {
            const QString reason = describe(std::current_exception());
            releaseLocalFiles(materialized.cleanup);
            return StepExecutionResult::skipped(reason);
        }
    }
    if (isCancelled(isRunCancelled, stop)) {
        releaseLocalFiles(handed.cleanup);
        return StepExecutionResult::cancelled();
    }

    // Creation on the destination.
    std::optional<CreateCullableRequest> request;
    CreateCullableResult created;
    try {
        request = makeIngestCreateRequest(operation, cullable, details, handed, context);
    } catch (...) {
        releaseLocalFiles(handed.cleanup);
        return StepExecutionResult::failed(describe(std::current_exception()), true);
    }
    FingerprintTask fingerprint(context, cullable);
    try {
        created = destinationEndpoint->createCullables({*request}, stop);
    } catch (...) {
        // Endpoints answer problems inside the result; one that throws anyway
        // fails this attempt.
        releaseLocalFiles(handed.cleanup);
        return StepExecutionResult::failed(describe(std::current_exception()), true);
    }
    releaseLocalFiles(handed.cleanup);
    auto result = createStepResult(created, request->id(), destinationEndpoint->id());
    fingerprint.finish(result);
    return result;
}

} // namespace kestrum
