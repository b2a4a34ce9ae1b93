#pragma once

#include <QString>
#include <QUrl>

#include <chrono>

namespace vantrel {

// Everything an FTP source is configured from, assembled from a saved
// server, its password and the cache preferences, in the order the source's
// validated configuration takes them. Nothing here is validated beyond the
// assembly's own checks; numbers are carried as stored, unclamped. Holds
// the password: never log or store it.
struct FTPSourceSettings {
    QString sourceIdentifier; // the server's UUID as lower-case text
    QString displayName;
    QString host;
    qint64 port = 0;
    QString username;
    QString password;
    bool explicitFTPS = false;
    QString rootPath;
    std::chrono::seconds connectionTimeout{10};
    QUrl cacheRootURL;
    qint64 cacheByteLimit = 0;
    qint64 cachedImageMaxDimension = 0;

    friend bool operator==(const FTPSourceSettings&, const FTPSourceSettings&) = default;
};

} // namespace vantrel
