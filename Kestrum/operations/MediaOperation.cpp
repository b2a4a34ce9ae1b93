#include "Kestrum/operations/MediaOperation.h"

#include "Kestrum/activity/MediaActivityAction.h"
#include "Kestrum/operations/MediaOperationStepReading.h"
#include "Kestrum/operations/WorkflowGraphSourceState.h"

#include <QStringList>

#include <algorithm>

namespace kestrum {

MediaOperation::MediaOperation(QUuid id, MediaOperationSubject subject, std::vector<MediaOperationStep> steps)
    : id_(id), subject_(std::move(subject)), steps_(std::move(steps)),
      workflowGraphOriginalRef_(subject_.cullable().ref)
{
}

MediaOperation::MediaOperation(QUuid id, MediaOperationSubject subject, std::vector<MediaOperationStep> steps,
                               std::shared_ptr<WorkflowGraphSourceState> workflowGraphSourceState,
                               CullableRef workflowGraphOriginalRef)
    : id_(id), subject_(std::move(subject)), steps_(std::move(steps)),
      workflowGraphSourceState_(std::move(workflowGraphSourceState)),
      workflowGraphOriginalRef_(std::move(workflowGraphOriginalRef))
{
}

MediaOperation MediaOperation::resolvingWorkflowGraphSource() const
{
    if (!workflowGraphSourceState_)
        return *this;
    auto resolved = workflowGraphSourceState_->subject(workflowGraphOriginalRef_, subject_);
    const CullableRef& from = subject_.cullable().ref;
    const CullableRef& to = resolved.cullable().ref;
    std::vector<MediaOperationStep> steps;
    steps.reserve(steps_.size());
    for (const auto& step : steps_)
        steps.push_back(from == to ? step : step.replacingCullableRef(from, to));
    return MediaOperation(id_, std::move(resolved), std::move(steps), workflowGraphSourceState_,
                          workflowGraphOriginalRef_);
}

QString MediaOperation::stepSummary() const
{
    return stepKindSummary(steps_);
}

MediaActivityAction MediaOperation::defaultActivityAction() const
{
    using A = MediaActivityAction::Kind;
    const auto anyOfKind = [&](MediaOperationStepKind kind) {
        return std::any_of(steps_.begin(), steps_.end(), [kind](const auto& step) { return step.kind() == kind; });
    };
    if (anyOfKind(MediaOperationStepKind::workflowRenderProcessedImage))
        return MediaActivityAction::of(A::processImage);
    if (anyOfKind(MediaOperationStepKind::workflowExtractEmbeddedJPEG))
        return MediaActivityAction::of(A::extractEmbeddedJPEG);
    if (anyOfKind(MediaOperationStepKind::workflowConvertRawToDNG))
        return MediaActivityAction::of(A::convertRAWToDNG);

    const bool removesSource =
        std::any_of(steps_.begin(), steps_.end(), [](const auto& s) { return removesSubjectItem(s); });
    for (const auto& step : steps_) {
        if (auto action = createStepActivityAction(step, removesSource))
            return *action;
    }
    for (const auto& step : steps_) {
        if (auto action = editStepActivityAction(step))
            return *action;
    }
    return MediaActivityAction::of(A::operation);
}

} // namespace kestrum
