#pragma once

#include "Kestrum/core/Error.h"

#include <QHashFunctions>

namespace vantrel {

// A saved server that cannot be opened as an FTP source. It has no texts of
// its own: message() is a generic description naming the case.
class FTPSourceAssemblyError : public kestrum::Error {
public:
    enum class Kind { unsupportedProtocol, missingUsername };

    explicit FTPSourceAssemblyError(Kind kind) : kind(kind) {}

    QString message() const override;

    Kind kind;

    friend bool operator==(const FTPSourceAssemblyError& a, const FTPSourceAssemblyError& b)
    {
        return a.kind == b.kind;
    }
    friend size_t qHash(const FTPSourceAssemblyError& error, size_t seed = 0) noexcept
    {
        return ::qHash(static_cast<int>(error.kind), seed);
    }
};

} // namespace vantrel
