#pragma once

#include <QString>

namespace kestrum {

// The validated settings of one FTP source. So far only the rule for its
// remote root folder, which the saved-server store shares.
struct FTPSourceConfiguration {
    // The root path in its one normal form: no control or format characters
    // (so no tab anywhere), spaces around it trimmed, a leading "/", no trailing "/", and every
    // component non-empty, neither "." nor "..", without "\", NUL, CR or LF;
    // "/" for the root. Throws FTPSourceConfigurationError (invalidRootPath).
    static QString normalizeRootPath(const QString& path);
};

} // namespace kestrum
