#pragma once

#include "Kestrum/core/Error.h"

#include <QString>

namespace kestrum {

// A failure of rewriting an image file's metadata in-process (the EXIF
// writer, the orientation writer, the metadata rewriter and XMP embedding).
class ImageIOEXIFWriterError : public Error {
public:
    enum class Kind {
        unsupportedField, // detail: the EXIF field name
        writeFailed,      // detail: the underlying failure's text
        unsupportedFormat,
        unreadableSource,
        unavailableMetadata,
        cannotCreateDestination,
    };

    explicit ImageIOEXIFWriterError(Kind kind, QString detail = {});

    QString message() const override;

    friend bool operator==(const ImageIOEXIFWriterError& a, const ImageIOEXIFWriterError& b)
    {
        return a.kind == b.kind && a.detail == b.detail;
    }

    Kind kind;
    QString detail; // the field name or the failure text; empty for the other kinds
};

} // namespace kestrum
