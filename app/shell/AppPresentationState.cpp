#include "app/shell/AppPresentationState.h"

namespace vantrel {

AppPresentationState::AppPresentationState(QObject* parent) : QObject(parent)
{
}

void AppPresentationState::setGridOperationErrorMessage(std::optional<QString> message)
{
    if (message == gridOperationErrorMessage_)
        return;
    gridOperationErrorMessage_ = std::move(message);
    emit gridOperationErrorMessageChanged();
}

void AppPresentationState::requestBinTransferReview()
{
    ++binTransferReviewRequestID_;
    emit binTransferReviewRequestIDChanged();
}

void AppPresentationState::setIngestSourcesRequest(std::optional<IngestSourcesRequest> request)
{
    const bool changed = request.has_value() != ingestSourcesRequest_.has_value() ||
                         (request && request->id != ingestSourcesRequest_->id);
    ingestSourcesRequest_ = std::move(request);
    if (changed)
        emit ingestSourcesRequestChanged();
}

void AppPresentationState::setMediaTransferPresentation(std::optional<MediaTransferPresentation> presentation)
{
    mediaTransferPresentation_ = std::move(presentation);
    emit mediaTransferPresentationChanged();
}

void AppPresentationState::setRenamePresentation(std::optional<RenamePresentation> presentation)
{
    renamePresentation_ = std::move(presentation);
    emit renamePresentationChanged();
}

} // namespace vantrel
