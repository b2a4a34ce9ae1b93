#pragma once

#include "Kestrum/metadata/EXIFOrientation.h"

#include <QString>

namespace kestrum {
class MediaSession;
}

namespace vantrel {

// The case name of an orientation ("normal", "rotate90CW", …).
QString orientationCaseName(kestrum::EXIFOrientation orientation);

// The key of the shared thumbnail cache for one request: the session
// object's identity, the item's presentation id, the request identity
// without a trailing size piece, and the decoded orientation's case name,
// joined with "|". Requests that differ only in their size share a key.
QString makeThumbnailRequestIdentity(const QString& presentationID, const kestrum::MediaSession* session,
                                     const QString& requestIdentity, kestrum::EXIFOrientation decodedOrientation);

// `requestIdentity` without its last "|"-separated piece when that piece is
// a decimal integer within the signed 64-bit range (empty pieces dropped
// first, at least two pieces); otherwise unchanged.
QString thumbnailRequestIdentityWithoutSize(const QString& requestIdentity);

} // namespace vantrel
