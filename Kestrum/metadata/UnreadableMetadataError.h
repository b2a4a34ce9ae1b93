#pragma once

#include "Kestrum/core/Error.h"

#include <QString>

namespace kestrum {

// A file whose metadata cannot be read: it is of a format the reader knows,
// but its structure breaks off where the reader would otherwise search on
// without bound (a JPEG whose next marker is not where one must be).
class UnreadableMetadataError : public Error {
public:
    enum class Kind {
        brokenStructure,
    };

    UnreadableMetadataError(Kind kind, QString fileName);

    // "The metadata of “name” cannot be read: its structure is broken."
    QString message() const override;

    friend bool operator==(const UnreadableMetadataError& a, const UnreadableMetadataError& b)
    {
        return a.kind == b.kind && a.fileName == b.fileName;
    }

    Kind kind;
    QString fileName; // the file's name, without its folder
};

} // namespace kestrum
