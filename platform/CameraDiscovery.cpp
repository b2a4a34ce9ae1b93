#include "platform/CameraDiscovery.h"

namespace vantrel {

CameraDiscovery::~CameraDiscovery() = default;

} // namespace vantrel
