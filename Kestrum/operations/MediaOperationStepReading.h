#pragma once

// What the scheduler reads of an operation's steps. Every look into a step's
// context goes through these functions.

#include <memory>
#include <optional>

namespace kestrum {

class MediaEndpoint;
class MediaOperationStep;
struct MediaActivityAction;

// The destination endpoint of a create step (ingest or workflow); null for
// every other step.
std::shared_ptr<MediaEndpoint> createStepDestinationEndpoint(const MediaOperationStep& step);

// Whether the step changes the subject item's metadata or files: metadata
// and EXIF writes, every endpoint operation, and a workflow delivery that
// moves the source.
bool mutatesSubjectItem(const MediaOperationStep& step);

// Whether the step is an endpoint operation that moves items to the Trash
// or deletes them for good.
bool removesSubjectItem(const MediaOperationStep& step);

// The action a create step stands for: a workflow delivery is a `move` when
// it moves its source or `operationRemovesSource`, else a `copy`; an ingest
// creation follows its RAW processing. Nothing for other steps.
std::optional<MediaActivityAction> createStepActivityAction(const MediaOperationStep& step,
                                                            bool operationRemovesSource);

// The action a metadata, EXIF or endpoint-operation step stands for;
// nothing for other steps.
std::optional<MediaActivityAction> editStepActivityAction(const MediaOperationStep& step);

} // namespace kestrum
