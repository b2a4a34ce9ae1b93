#pragma once

#include "persistence/base/DatabaseRow.h"
#include "persistence/records/FTPServerProtocol.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace vantrel::persistence {

// One saved FTP or FTPS server profile: a row of remote_servers. The
// table's "privateKeyBookmarkData" and "privateKeyPath" are not mapped: an
// insert leaves them NULL and an update keeps them. No password is stored.
struct FTPServerRecord {
    QUuid id;
    QString name;
    QString protocolRaw;
    QString host;
    qint64 port = 21;
    std::optional<QString> username;
    QString basePath;
    std::optional<qint64> cacheByteLimit;
    std::optional<qint64> cachedImageMaxDimension;
    qint64 sortOrder = 0;
    QDateTime createdDate;
    QDateTime modifiedDate;

    // The protocol whose raw value equals protocolRaw exactly, or nothing.
    std::optional<FTPServerProtocol> serverProtocol() const;

    // Column names the store filters and orders by.
    struct Columns {
        static inline const QString protocolRaw = QStringLiteral("protocolRaw");
        static inline const QString sortOrder = QStringLiteral("sortOrder");
        static inline const QString name = QStringLiteral("name");
    };

    static inline const QString databaseTableName = QStringLiteral("remote_servers");
    static FTPServerRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    // Field by field; texts compare as Unicode (canonically equivalent
    // spellings are equal), dates as points in time.
    friend bool operator==(const FTPServerRecord& a, const FTPServerRecord& b);
};

} // namespace vantrel::persistence
