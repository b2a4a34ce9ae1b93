#pragma once

#include "Kestrum/core/Error.h"

namespace kestrum {

// Why an item of a camera could not be made available as local files.
class ImageCaptureCameraMaterializationError : public Error {
public:
    enum class Kind { noEligibleAssets, assetUnavailable, downloadFailed };

    explicit ImageCaptureCameraMaterializationError(Kind kind) : kind(kind) {}

    QString message() const override;

    Kind kind;

    friend bool operator==(const ImageCaptureCameraMaterializationError& a,
                           const ImageCaptureCameraMaterializationError& b)
    {
        return a.kind == b.kind;
    }
};

} // namespace kestrum
