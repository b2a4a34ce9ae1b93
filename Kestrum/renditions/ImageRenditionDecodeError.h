#pragma once

#include "Kestrum/core/Error.h"

#include <QString>

namespace kestrum {

// Why a decoder produced no image. `decodingFailed` and `noEmbeddedPreview`
// name the file (its local path).
class ImageRenditionDecodeError : public Error {
public:
    enum class Kind { decodingFailed, noEmbeddedPreview, cancelled };

    static ImageRenditionDecodeError decodingFailed(QString path) { return {Kind::decodingFailed, std::move(path)}; }
    static ImageRenditionDecodeError noEmbeddedPreview(QString path)
    {
        return {Kind::noEmbeddedPreview, std::move(path)};
    }
    static ImageRenditionDecodeError cancelled() { return {Kind::cancelled, {}}; }

    QString message() const override;

    Kind kind;
    QString path;

private:
    ImageRenditionDecodeError(Kind kind, QString path) : kind(kind), path(std::move(path)) {}
};

} // namespace kestrum
