#pragma once

#include "Kestrum/core/Error.h"

namespace kestrum {

// A setting of an FTP source that was refused. It has no texts of its own:
// message() is a generic description naming the case.
class FTPSourceConfigurationError : public Error {
public:
    enum class Kind {
        invalidSavedServerID,
        invalidDisplayName,
        invalidHost,
        invalidPort,
        invalidUsername,
        invalidPassword,
        invalidRootPath,
        invalidConnectionTimeout,
        invalidCacheRoot,
        invalidCacheByteLimit,
        invalidCachedImageMaxDimension
    };

    explicit FTPSourceConfigurationError(Kind kind) : kind(kind) {}

    QString message() const override;

    Kind kind;

    friend bool operator==(const FTPSourceConfigurationError& a, const FTPSourceConfigurationError& b)
    {
        return a.kind == b.kind;
    }
};

} // namespace kestrum
