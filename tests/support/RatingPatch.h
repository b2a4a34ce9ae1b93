#pragma once

// The metadata patch most write tests send: it sets the rating and leaves
// every other field as it is.

#include "Kestrum/xmp/XMPPayloadPatch.h"

#include <cstdint>

namespace vantrel::test {

inline kestrum::XMPPayloadPatch ratingPatch(std::int64_t rating)
{
    kestrum::XMPPayloadPatch patch;
    patch.workflow.rating = decltype(patch.workflow.rating)::set(rating);
    return patch;
}

} // namespace vantrel::test
