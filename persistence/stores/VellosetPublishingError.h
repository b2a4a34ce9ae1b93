#pragma once

#include "Kestrum/core/Error.h"

namespace vantrel::persistence {

// Why a change of a Velloset manifest was refused.
class VellosetPublishingError : public kestrum::Error {
public:
    enum class Kind { invalidName, producerIdentityRequired, producerMismatch, recordUnavailable };

    explicit VellosetPublishingError(Kind kind) : kind(kind) {}

    QString message() const override;

    friend bool operator==(const VellosetPublishingError& a, const VellosetPublishingError& b)
    {
        return a.kind == b.kind;
    }

    Kind kind;
};

} // namespace vantrel::persistence
