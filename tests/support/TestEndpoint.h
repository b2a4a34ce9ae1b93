#pragma once

// The endpoint identity tests put their refs on when only one endpoint takes
// part and its identity is not what they check.

#include "Kestrum/model/MediaEndpointID.h"

namespace vantrel::test {

inline const kestrum::MediaEndpointID testEndpoint{"E1"};

} // namespace vantrel::test
