#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QHash>

namespace kestrum {

// What a step does to media, without its parameters; computed from a step's
// context and never stored. Its text form (toString) is the case name.
KESTRUM_ENUM(MediaOperationStepKind, createCullable, updateMetadata, updateEXIF, setFinderLabel, setUserImmutable,
             rename, trash, permanentlyDelete, addToContainer, removeFromContainer, workflowMaterialize,
             workflowExtractEmbeddedJPEG, workflowConvertRawToDNG, workflowRenderProcessedImage, workflowApplyEXIF,
             workflowApplyIPTC, workflowStripMetadata, workflowCleanup)

inline size_t qHash(MediaOperationStepKind kind, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(kind), seed);
}

} // namespace kestrum
