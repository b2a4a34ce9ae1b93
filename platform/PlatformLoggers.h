#pragma once

// The platform layer's loggers, under the application's subsystem
// "com.brenvik.Vantrel":
//
//   lcSecretStore()      "SecretStore": the desktop's password store
//   lcCameraDiscovery()  "CameraDiscovery": finding connected cameras

#include "Kestrum/core/Logging.h"

namespace vantrel {

KESTRUM_DECLARE_LOGGING_CATEGORY(lcSecretStore)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcCameraDiscovery)

} // namespace vantrel
