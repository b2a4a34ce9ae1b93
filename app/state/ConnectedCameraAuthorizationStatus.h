#pragma once

#include "Kestrum/core/EnumNames.h"

namespace vantrel {

// Whether the application may reach connected cameras.
KESTRUM_ENUM(ConnectedCameraAuthorizationStatus, authorized, notDetermined, denied, restricted)

} // namespace vantrel
