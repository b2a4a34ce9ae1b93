#pragma once

#include "Kestrum/operations/MediaOperationStep.h"
#include "Kestrum/operations/MediaOperationSubject.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <vector>

namespace kestrum {

class WorkflowGraphSourceState;
struct MediaActivityAction;

// One unit of work on one item: the item, the ordered steps, and for a
// graph workflow that changes its sources in place, the state its
// operations share about those items. Identified by `id`; never compared,
// stored or changed after it is built (a retry runs the same value again).
class MediaOperation {
public:
    // No shared graph state; the original ref is the subject's item.
    MediaOperation(QUuid id, MediaOperationSubject subject, std::vector<MediaOperationStep> steps);
    MediaOperation(QUuid id, MediaOperationSubject subject, std::vector<MediaOperationStep> steps,
                   std::shared_ptr<WorkflowGraphSourceState> workflowGraphSourceState,
                   CullableRef workflowGraphOriginalRef);

    const QUuid& id() const { return id_; }
    const MediaOperationSubject& subject() const { return subject_; }
    const std::vector<MediaOperationStep>& steps() const { return steps_; }
    const std::shared_ptr<WorkflowGraphSourceState>& workflowGraphSourceState() const
    {
        return workflowGraphSourceState_;
    }
    const CullableRef& workflowGraphOriginalRef() const { return workflowGraphOriginalRef_; }

    // The operation to run: without a graph source state, this one; else
    // the operation on its item as the earlier operations of the graph left
    // it (the recorded item and details under `workflowGraphOriginalRef`),
    // its endpoint operations re-targeted at the item's current reference
    // when that changed. Id, state and original reference stay.
    MediaOperation resolvingWorkflowGraphSource() const;

    // The steps by kind for the log: "kind:count" pairs sorted by kind name
    // and joined by ","; "none" without steps.
    QString stepSummary() const;

    // The activity-log action the steps stand for: image processing,
    // embedded-JPEG and DNG steps anywhere first, then the first create
    // step, then the first metadata, EXIF or endpoint-operation step, else
    // `operation`.
    MediaActivityAction defaultActivityAction() const;

private:
    QUuid id_;
    MediaOperationSubject subject_;
    std::vector<MediaOperationStep> steps_;
    std::shared_ptr<WorkflowGraphSourceState> workflowGraphSourceState_;
    CullableRef workflowGraphOriginalRef_;
};

} // namespace kestrum
