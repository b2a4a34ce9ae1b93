#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/NameCollisionPolicy.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"

#include <QString>

namespace kestrum {

// One item to be named anew: every file of the item gets `newName` (a base
// name without extension) followed by its suffix, in its own folder.
struct RenameRequest {
    CullableRef ref;
    QString newName;
    NameCollisionPolicy collisionPolicy;
    WorkflowExtensionCaseOption extensionCase;

    // `newName` by canonical equivalence, the rest exactly.
    friend bool operator==(const RenameRequest& a, const RenameRequest& b);
};

} // namespace kestrum
