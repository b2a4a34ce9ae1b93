#include "platform/PlatformLoggers.h"

namespace vantrel {

KESTRUM_LOGGING_CATEGORY(lcSecretStore, KESTRUM_LOG_SUBSYSTEM_APP, "SecretStore")
KESTRUM_LOGGING_CATEGORY(lcCameraDiscovery, KESTRUM_LOG_SUBSYSTEM_APP, "CameraDiscovery")

} // namespace vantrel
