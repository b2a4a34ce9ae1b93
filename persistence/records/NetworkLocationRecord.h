#pragma once

#include "persistence/base/DatabaseRow.h"

#include <QString>
#include <QUuid>

#include <utility>
#include <vector>

namespace vantrel::persistence {

// One saved SMB network location: a row of network_locations. `location`
// is stored and returned unchanged.
struct NetworkLocationRecord {
    QUuid id;
    QString location;
    qint64 sortOrder = 0;

    // Column names for building queries.
    struct Columns {
        static inline const QString sortOrder = QStringLiteral("sortOrder");
    };

    static inline const QString databaseTableName = QStringLiteral("network_locations");
    static NetworkLocationRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    friend bool operator==(const NetworkLocationRecord&, const NetworkLocationRecord&) = default;
};

} // namespace vantrel::persistence
