#pragma once

#include "Kestrum/core/Error.h"

#include <QString>

namespace kestrum {

// Setting the label of a file failed.
class FinderLabelError : public Error {
public:
    enum class Kind {
        notLocalFile, // the URL doesn't name a local file
        writeFailed,  // reading or writing the file's tags failed; see errorNumber
    };

    FinderLabelError(Kind kind, QString path, int errorNumber = 0);

    QString message() const override;

    Kind kind;
    QString path;        // the file's path, or the URL's text for notLocalFile
    int errorNumber = 0; // the system's error number (errno) for writeFailed
};

} // namespace kestrum
