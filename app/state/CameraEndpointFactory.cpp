#include "app/state/CameraEndpointFactory.h"

namespace vantrel {

CameraEndpointFactory::~CameraEndpointFactory() = default;

} // namespace vantrel
