#pragma once

#include "Kestrum/core/Error.h"

namespace kestrum {

// Why an item of an FTP source could not be made available as local files.
class FTPSourceMaterializationError : public Error {
public:
    enum class Kind { invalidAssetReference, noEligibleAssets, downloadFailed };

    explicit FTPSourceMaterializationError(Kind kind) : kind(kind) {}

    QString message() const override;

    Kind kind;

    friend bool operator==(const FTPSourceMaterializationError& a, const FTPSourceMaterializationError& b)
    {
        return a.kind == b.kind;
    }
};

} // namespace kestrum
