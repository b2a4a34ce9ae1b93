#pragma once

#include <QString>

namespace kestrum {

// One failed probe of a filesystem endpoint's roots: the root that could not
// be listed and why.
struct FilesystemConnectionProbeFailure {
    QString root; // absolute local path
    QString errorDomain;
    qint64 errorCode = 0;
    QString message;
    friend bool operator==(const FilesystemConnectionProbeFailure&, const FilesystemConnectionProbeFailure&) = default;
};

} // namespace kestrum
