#pragma once

#include "Kestrum/core/Error.h"

namespace vantrel::persistence {

// A saved server refused before it is written. It has no texts of its own:
// message() is a generic description naming the case.
class FTPServerStoreError : public kestrum::Error {
public:
    enum class Kind { unsupportedProtocol, invalidCacheConfiguration };

    explicit FTPServerStoreError(Kind kind) : kind(kind) {}

    QString message() const override;

    Kind kind;

    friend bool operator==(const FTPServerStoreError& a, const FTPServerStoreError& b) { return a.kind == b.kind; }
};

} // namespace vantrel::persistence
