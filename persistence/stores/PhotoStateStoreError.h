#pragma once

#include "Kestrum/core/Error.h"

namespace vantrel::persistence {

// A payload whose encoded form was not valid UTF-8 text. It has no text of
// its own: message() is a generic description naming the case.
class PhotoStateStoreError : public kestrum::Error {
public:
    enum class Kind { encodingProducedInvalidUTF8 };

    explicit PhotoStateStoreError(Kind kind) : kind(kind) {}

    QString message() const override;

    Kind kind;

    friend bool operator==(const PhotoStateStoreError& a, const PhotoStateStoreError& b) { return a.kind == b.kind; }
};

} // namespace vantrel::persistence
