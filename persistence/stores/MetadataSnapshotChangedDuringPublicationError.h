#pragma once

#include "Kestrum/core/Error.h"

namespace vantrel::persistence {

// A republish found that the stored manifest was no longer the one it was
// based on (changed or deleted meanwhile); nothing was written. It has no
// message of its own: callers treat it as a plain failure.
class MetadataSnapshotChangedDuringPublicationError : public kestrum::Error {
public:
    QString message() const override { return QStringLiteral("The operation couldn't be completed."); }
};

} // namespace vantrel::persistence
