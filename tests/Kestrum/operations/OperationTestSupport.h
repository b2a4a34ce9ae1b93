#pragma once

// Endpoints and operations for the scheduler's tests: endpoints that only
// report their identity and, when asked, a connection state that the test
// changes; operations built from a few steps.

#include "Kestrum/endpoint/ConnectionReportingMediaEndpoint.h"
#include "Kestrum/model/MediaAsset.h"
#include "Kestrum/operations/EndpointOperationStepContext.h"
#include "Kestrum/operations/MediaOperation.h"
#include "Kestrum/operations/UpdateEXIFStepContext.h"
#include "Kestrum/operations/UpdateMetadataStepContext.h"
#include "Kestrum/operations/WorkflowConvertRawToDNGStepContext.h"
#include "Kestrum/operations/WorkflowMaterializeStepContext.h"
#include "Kestrum/operations/WorkflowRenderProcessedImageStepContext.h"
#include "tests/Kestrum/endpoint/FakeMediaEndpoint.h"
#include "tests/Kestrum/operations/OperationsTestSupport.h"

#include <QUuid>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrum::test {

// An endpoint that reports its connection state: the test sets the state
// with setState(), which every open connection stream receives.
class FakeConnectionEndpoint : public FakeMediaEndpoint, public ConnectionReportingMediaEndpoint {
public:
    FakeConnectionEndpoint(MediaEndpointID id, MediaEndpointKind kind) : FakeMediaEndpoint(std::move(id), kind) {}

    MediaEndpointConnectionState loadConnectionState(std::stop_token) override
    {
        std::chrono::milliseconds delay;
        {
            std::lock_guard lock(mutex_);
            ++loads_;
            delay = loadDelay_;
        }
        std::this_thread::sleep_for(delay);
        std::lock_guard lock(mutex_);
        return state_;
    }
    void setLoadDelay(std::chrono::milliseconds delay)
    {
        std::lock_guard lock(mutex_);
        loadDelay_ = delay;
    }
    ChannelReceiver<MediaEndpointConnectionState> connectionChanges() override
    {
        auto [sender, receiver] = makeChannel<MediaEndpointConnectionState>();
        std::lock_guard lock(mutex_);
        senders_.push_back(sender);
        return std::move(receiver);
    }

    // Records the state and reports it to every stream.
    void setState(const MediaEndpointConnectionState& state)
    {
        std::vector<ChannelSender<MediaEndpointConnectionState>> senders;
        {
            std::lock_guard lock(mutex_);
            state_ = state;
            senders = senders_;
        }
        for (const auto& sender : senders)
            sender.yield(state);
    }
    // Changes what a load answers without reporting it.
    void setStateSilently(const MediaEndpointConnectionState& state)
    {
        std::lock_guard lock(mutex_);
        state_ = state;
    }
    int openStreamCount() const
    {
        std::lock_guard lock(mutex_);
        int open = 0;
        for (const auto& sender : senders_)
            open += sender.isTerminated() ? 0 : 1;
        return open;
    }
    int loadCount() const
    {
        std::lock_guard lock(mutex_);
        return loads_;
    }

private:
    mutable std::mutex mutex_;
    MediaEndpointConnectionState state_;
    std::vector<ChannelSender<MediaEndpointConnectionState>> senders_;
    int loads_ = 0;
    std::chrono::milliseconds loadDelay_{0};
};

inline std::shared_ptr<FakeConnectionEndpoint> makeConnectionEndpoint(const QString& id, MediaEndpointKind kind)
{
    return std::make_shared<FakeConnectionEndpoint>(MediaEndpointID{id}, kind);
}

inline Cullable makeCullable(const std::shared_ptr<MediaEndpoint>& endpoint, const QString& name,
                             std::vector<MediaAsset> assets = {})
{
    return Cullable{CullableRef{endpoint->id(), QStringLiteral("item:") + name}, name, std::move(assets)};
}

inline MediaOperationStep step(MediaOperationStepContext context)
{
    return MediaOperationStep(std::move(context));
}

inline MediaOperationStep updateMetadataStep()
{
    return step(MediaOperationStepContext::updateMetadata(
        UpdateMetadataStepContext(XMPPayloadPatch{}, XMPWritePolicy::sidecarOnly)));
}
inline MediaOperationStep updateEXIFStep()
{
    return step(MediaOperationStepContext::updateEXIF(UpdateEXIFStepContext(EXIFPatch{}, MediaAssetSelection::all())));
}
inline MediaOperationStep endpointStep(MediaEndpointOperation operation)
{
    return step(MediaOperationStepContext::endpointOperation(EndpointOperationStepContext(std::move(operation))));
}
inline MediaOperationStep trashStep(const CullableRef& ref)
{
    return endpointStep(MediaEndpointOperation::trash({ref}, MediaAssetSelection::all()));
}
inline MediaOperationStep ingestStep(std::shared_ptr<MediaEndpoint> destination,
                                     std::optional<IngestRAWProcessing> rawProcessing = std::nullopt)
{
    IngestCreateFields fields;
    fields.endpoint = std::move(destination);
    fields.rawProcessing = std::move(rawProcessing);
    return step(MediaOperationStepContext::createCullable(fields.make()));
}
inline MediaOperationStep deliverStep(std::shared_ptr<MediaEndpoint> destination,
                                      CreateCullableSourceFileOperation fileOperation)
{
    WorkflowCreateFields fields;
    fields.endpoint = std::move(destination);
    fields.sourceFileOperation = fileOperation;
    return step(MediaOperationStepContext::workflowCreateCullable(fields.make()));
}
inline MediaOperationStep materializeStep()
{
    return step(MediaOperationStepContext::workflowMaterialize(WorkflowMaterializeStepContext(
        nullptr, WorkflowFileTypeFilter::all, std::nullopt, WorkflowPhotoVersionFilter::original, false,
        WorkflowExtensionCaseOption::preserve, WorkflowOutputRole::standard, std::nullopt)));
}
inline MediaOperationStep convertToDNGStep()
{
    return step(MediaOperationStepContext::workflowConvertRawToDNG(
        WorkflowConvertRawToDNGStepContext(DNGConvertConfig{}, WorkflowExtensionCaseOption::preserve)));
}
inline MediaOperationStep renderStep()
{
    return step(MediaOperationStepContext::workflowRenderProcessedImage(
        WorkflowRenderProcessedImageStepContext(ProcessedImageRenderPlan{})));
}
inline MediaOperationStep extractEmbeddedJPEGStep()
{
    return step(MediaOperationStepContext::workflowExtractEmbeddedJPEG());
}
inline MediaOperationStep cleanupStep()
{
    return step(MediaOperationStepContext::workflowCleanup());
}
inline IngestRAWProcessing rawConversionTo(ProcessedImageFormat format)
{
    return IngestRAWProcessing::convert(IngestRAWConversionResolution::full(),
                                        ProcessedImageEncoding{format, 0.9, ColorSpaceOption::sRGB});
}

// An operation with a fresh id on the item `name` of `source`.
inline MediaOperation makeOperation(const std::shared_ptr<MediaEndpoint>& source, const QString& name,
                                    std::vector<MediaOperationStep> steps = {}, std::vector<MediaAsset> assets = {})
{
    return MediaOperation(QUuid::createUuid(),
                          MediaOperationSubject(source, makeCullable(source, name, std::move(assets)), std::nullopt),
                          std::move(steps));
}

} // namespace kestrum::test
