#pragma once

#include "Kestrum/core/Error.h"

#include <QUrl>

namespace kestrum {

// Why no JPEG could be taken out of a RAW file; both cases name the file.
class EmbeddedJPEGExtractionError : public Error {
public:
    enum class Kind { couldNotOpenRAW, noEmbeddedJPEG };

    static EmbeddedJPEGExtractionError couldNotOpenRAW(QUrl file) { return {Kind::couldNotOpenRAW, std::move(file)}; }
    static EmbeddedJPEGExtractionError noEmbeddedJPEG(QUrl file) { return {Kind::noEmbeddedJPEG, std::move(file)}; }

    // "Could not open RAW file IMG_1.CR3." / "No embedded JPEG was found in IMG_1.CR3."
    QString message() const override;

    Kind kind;
    QUrl file;

private:
    EmbeddedJPEGExtractionError(Kind kind, QUrl file) : kind(kind), file(std::move(file)) {}
};

} // namespace kestrum
