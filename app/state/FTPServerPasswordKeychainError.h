#pragma once

#include "Kestrum/core/Error.h"

namespace vantrel {

// The password store failed while reading, saving or removing a server's
// password. It has no texts of its own: message() is a generic description
// naming the case.
class FTPServerPasswordKeychainError : public kestrum::Error {
public:
    enum class Kind {
        unexpectedStatus,   // the store failed with `status`
        invalidPasswordData // the stored password is not UTF-8 text
    };

    static FTPServerPasswordKeychainError unexpectedStatus(qint32 status)
    {
        return FTPServerPasswordKeychainError(Kind::unexpectedStatus, status);
    }
    static FTPServerPasswordKeychainError invalidPasswordData()
    {
        return FTPServerPasswordKeychainError(Kind::invalidPasswordData, 0);
    }

    QString message() const override;

    Kind kind;
    qint32 status; // of unexpectedStatus; 0 otherwise

    friend bool operator==(const FTPServerPasswordKeychainError& a, const FTPServerPasswordKeychainError& b)
    {
        return a.kind == b.kind && a.status == b.status;
    }

private:
    FTPServerPasswordKeychainError(Kind kind, qint32 status) : kind(kind), status(status) {}
};

} // namespace vantrel
