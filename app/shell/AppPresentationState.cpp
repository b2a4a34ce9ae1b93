#include "app/shell/AppPresentationState.h"

namespace vantrel {

namespace {

// Stores a value with equality, notifying only when it differs.
template <typename Value, typename Signal>
void assignPresentationValue(AppPresentationState* owner, Value& stored, Value value, Signal changed)
{
    if (stored == value)
        return;
    stored = std::move(value);
    emit(owner->*changed)();
}

// Stores a request value and always notifies: requests have no equality.
template <typename Value, typename Signal>
void assignPresentationRequest(AppPresentationState* owner, Value& stored, Value value, Signal changed)
{
    stored = std::move(value);
    emit(owner->*changed)();
}

} // namespace

AppPresentationState::AppPresentationState(QObject* parent) : QObject(parent)
{
}

void AppPresentationState::requestBinTransferReview()
{
    ++binTransferReviewRequestID_;
    emit binTransferReviewRequestIDChanged();
}

void AppPresentationState::setIsShowingKeyboardShortcuts(bool showing)
{
    assignPresentationValue(this, isShowingKeyboardShortcuts_, showing,
                            &AppPresentationState::isShowingKeyboardShortcutsChanged);
}

void AppPresentationState::setIsShowingClientSelection(bool showing)
{
    assignPresentationValue(this, isShowingClientSelection_, showing,
                            &AppPresentationState::isShowingClientSelectionChanged);
}

void AppPresentationState::setIsShowingFilterPresets(bool showing)
{
    assignPresentationValue(this, isShowingFilterPresets_, showing,
                            &AppPresentationState::isShowingFilterPresetsChanged);
}

void AppPresentationState::setIsShowingIngest(bool showing)
{
    assignPresentationValue(this, isShowingIngest_, showing, &AppPresentationState::isShowingIngestChanged);
}

void AppPresentationState::setRequestedSettingsDestination(std::optional<SettingsDestination> destination)
{
    assignPresentationValue(this, requestedSettingsDestination_, destination,
                            &AppPresentationState::requestedSettingsDestinationChanged);
}

void AppPresentationState::setRequestedWorkflowEditorSelectionID(std::optional<QUuid> workflowID)
{
    assignPresentationValue(this, requestedWorkflowEditorSelectionID_, workflowID,
                            &AppPresentationState::requestedWorkflowEditorSelectionIDChanged);
}

void AppPresentationState::setIngestSourcesRequest(std::optional<IngestSourcesRequest> request)
{
    assignPresentationRequest(this, ingestSourcesRequest_, std::move(request),
                              &AppPresentationState::ingestSourcesRequestChanged);
}

void AppPresentationState::setIngestCompletionNotice(std::optional<IngestCompletionNotice> notice)
{
    assignPresentationRequest(this, ingestCompletionNotice_, std::move(notice),
                              &AppPresentationState::ingestCompletionNoticeChanged);
}

void AppPresentationState::clearIngestCompletionNotice(const QUuid& noticeID)
{
    if (ingestCompletionNotice_ && ingestCompletionNotice_->id == noticeID)
        setIngestCompletionNotice(std::nullopt);
}

void AppPresentationState::setActivityLogRequest(std::optional<ActivityLogRequest> request)
{
    assignPresentationRequest(this, activityLogRequest_, std::move(request),
                              &AppPresentationState::activityLogRequestChanged);
}

void AppPresentationState::setMediaTransferPresentation(std::optional<MediaTransferPresentation> presentation)
{
    assignPresentationRequest(this, mediaTransferPresentation_, std::move(presentation),
                              &AppPresentationState::mediaTransferPresentationChanged);
}

void AppPresentationState::setRenamePresentation(std::optional<RenamePresentation> presentation)
{
    assignPresentationRequest(this, renamePresentation_, std::move(presentation),
                              &AppPresentationState::renamePresentationChanged);
}

void AppPresentationState::setIPTCFindReplacePresentation(std::optional<IPTCFindReplacePresentation> presentation)
{
    assignPresentationRequest(this, iptcFindReplacePresentation_, std::move(presentation),
                              &AppPresentationState::iptcFindReplacePresentationChanged);
}

void AppPresentationState::setApplePhotosRAWDeletionPresentation(
    std::optional<ApplePhotosRAWDeletionPresentation> presentation)
{
    assignPresentationRequest(this, applePhotosRAWDeletionPresentation_, std::move(presentation),
                              &AppPresentationState::applePhotosRAWDeletionPresentationChanged);
}

void AppPresentationState::setSelectionFileAlert(std::optional<SelectionFileAlert> alert)
{
    assignPresentationRequest(this, selectionFileAlert_, std::move(alert),
                              &AppPresentationState::selectionFileAlertChanged);
}

void AppPresentationState::setGridOperationErrorMessage(std::optional<QString> message)
{
    assignPresentationValue(this, gridOperationErrorMessage_, std::move(message),
                            &AppPresentationState::gridOperationErrorMessageChanged);
}

bool AppPresentationState::hasPendingItemSheet() const
{
    return quickWorkflowPresentation_ || mediaTransferPresentation_ || renamePresentation_ ||
           iptcFindReplacePresentation_;
}

} // namespace vantrel
