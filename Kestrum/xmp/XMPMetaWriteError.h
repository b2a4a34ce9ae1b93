#pragma once

#include "Kestrum/core/Error.h"

#include <QHashFunctions>

namespace kestrum {

// Thrown by XMPMeta::write. It carries no details: the reason of the failure
// is in the XMP bridge's last error on the writing thread
// (XMPMeta::lastErrorMessage).
class XMPMetaWriteError : public Error {
public:
    enum class Kind { failed };

    XMPMetaWriteError() = default;
    explicit XMPMetaWriteError(Kind kind) : kind(kind) {}

    QString message() const override;

    Kind kind = Kind::failed;

    friend bool operator==(const XMPMetaWriteError& a, const XMPMetaWriteError& b) { return a.kind == b.kind; }
};

inline size_t qHash(const XMPMetaWriteError& error, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(error.kind), seed);
}

} // namespace kestrum
