#pragma once

#include "Kestrum/operations/MediaOperationStepContext.h"

#include <QString>

#include <vector>

namespace kestrum {

struct CullableRef;

// One step of an operation: what it does, with all its parameters. The
// steps of an operation run one at a time in list order. Never compared,
// hashed or stored.
class MediaOperationStep {
public:
    explicit MediaOperationStep(MediaOperationStepContext context) : context_(std::move(context)) {}

    const MediaOperationStepContext& context() const { return context_; }
    MediaOperationStepKind kind() const { return context_.kind(); }

    // The step with every mention of `from` in its endpoint operation (listed
    // items, rename requests, metadata updates) replaced by `to`; a
    // re-targeted metadata update loses its known asset references. A step
    // of any other case is returned as it is.
    MediaOperationStep replacingCullableRef(const CullableRef& from, const CullableRef& to) const;

private:
    MediaOperationStepContext context_;
};

// The log summary of an operation's steps: each kind's text form, a colon and
// the number of steps of that kind, the pairs sorted by name and separated by
// commas ("createCullable:1,workflowCleanup:1,workflowMaterialize:1"); "none"
// without steps.
QString stepKindSummary(const std::vector<MediaOperationStep>& steps);

// Whether an operation with these steps changes its subject item, so that its
// scheduling node claims the item: any metadata, EXIF or endpoint-operation
// step, or a workflow delivery that moves the local files.
bool stepsClaimCullableForMutation(const std::vector<MediaOperationStep>& steps);

// Whether an endpoint-operation step moves the subject to the Trash or
// deletes it for good.
bool stepsRemoveSourceItem(const std::vector<MediaOperationStep>& steps);

} // namespace kestrum
