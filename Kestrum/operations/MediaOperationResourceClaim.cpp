#include "Kestrum/operations/MediaOperationResourceClaim.h"

namespace kestrum {

bool MediaOperationResourceClaim::conflicts(const MediaOperationResourceClaim& other) const
{
    if (source != other.source)
        return false;
    const bool itemsOverlap = !cullable || !other.cullable || *cullable == *other.cullable;
    if (!itemsOverlap)
        return false;
    return access == MediaOperationSourceAccess::moveOrDestructive ||
           other.access == MediaOperationSourceAccess::moveOrDestructive;
}

size_t qHash(const MediaOperationResourceClaim& claim, size_t seed) noexcept
{
    seed = qHashMulti(seed, claim.source, claim.access);
    return claim.cullable ? qHash(*claim.cullable, seed) : seed;
}

} // namespace kestrum
