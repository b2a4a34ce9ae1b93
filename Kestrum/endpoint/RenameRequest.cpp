#include "Kestrum/endpoint/RenameRequest.h"

#include "Kestrum/core/CanonicalText.h"

namespace kestrum {

bool operator==(const RenameRequest& a, const RenameRequest& b)
{
    return a.ref == b.ref && canonicallyEqual(a.newName, b.newName) && a.collisionPolicy == b.collisionPolicy &&
           a.extensionCase == b.extensionCase;
}

} // namespace kestrum
