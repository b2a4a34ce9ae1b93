#pragma once

// The engine's loggers, all under the subsystem "com.brenvik.kestrumv2".
// Each is created on first use, once, and shared for the life of the process.
//
//   lcMediaEndpoint()    "MediaEndpoint": the filesystem endpoint, image decoding, the FTP transport
//                        and endpoint, the Apple Photos endpoint
//   lcMediaSession()     "MediaSession": the media session, its hydration and mutations
//   lcMediaOperations()  "MediaOperations": the media session and the operation scheduler
//   lcImageAnalysis()    "ImageAnalysis": image analysis
//   lcApplePhotos()      "ApplePhotos": the Apple Photos library and the metadata overlay endpoint
//   lcCamera()           "Camera": the camera endpoint

#include "Kestrum/core/Logging.h"

namespace kestrum {

KESTRUM_DECLARE_LOGGING_CATEGORY(lcMediaEndpoint)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcMediaSession)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcMediaOperations)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcImageAnalysis)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcApplePhotos)
KESTRUM_DECLARE_LOGGING_CATEGORY(lcCamera)

} // namespace kestrum
