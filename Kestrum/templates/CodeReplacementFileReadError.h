#pragma once

#include "Kestrum/core/Error.h"

#include <QString>

namespace kestrum {

// A code-replacement table file could not be read from disk.
class CodeReplacementFileReadError : public Error {
public:
    enum class Kind {
        fileNotFound,     // nothing exists at the location
        permissionDenied, // the file exists but may not be read
        notLocalFile,     // the URL does not name a local file
        readFailed,       // any other failure; `reason` has the system's text
    };

    CodeReplacementFileReadError(Kind kind, QString path, QString reason = {});

    QString message() const override;

    Kind kind;
    QString path;
    QString reason;
};

} // namespace kestrum
