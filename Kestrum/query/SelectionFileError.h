#pragma once

#include "Kestrum/core/Error.h"

#include <QString>

namespace kestrum {

// Reading or writing a selection file failed.
class SelectionFileError : public Error {
public:
    enum class Kind {
        readFailed,  // the file couldn't be opened or read; see detail
        notUTF8,     // the file's bytes aren't UTF-8 text
        writeFailed, // the file couldn't be written or put in place; see detail
    };

    SelectionFileError(Kind kind, QString path, QString detail = {});

    QString message() const override;

    Kind kind;
    QString path;
    QString detail; // the system's description of the failure
};

} // namespace kestrum
