#pragma once

#include "Kestrum/core/Error.h"

#include <QString>

namespace kestrum {

// A failure of running ExifTool.
class ExifToolError : public Error {
public:
    enum class Kind {
        failed,      // ExifTool ran and ended with a non-zero status (or was stopped)
        unavailable, // the ExifTool script (or its library folder) is missing or unreadable
    };

    static ExifToolError failed(qint32 exitCode, QString standardError);
    static ExifToolError unavailable();

    // "ExifTool is unavailable" / "ExifTool failed: " followed by the error output.
    QString message() const override;

    // Same kind; for `failed`, equal status and equal error output.
    friend bool operator==(const ExifToolError& a, const ExifToolError& b);

    Kind kind;
    // Of `failed`: the child's termination status (the signal number when a
    // signal ended it) and its whole standard error as UTF-8 text (empty
    // when that was not valid UTF-8). The output is not named `stderr`,
    // which is a macro of the C library.
    qint32 exitCode = 0;
    QString standardError;

private:
    ExifToolError(Kind kind, qint32 exitCode, QString standardError);
};

} // namespace kestrum
